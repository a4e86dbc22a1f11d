#include "results/Printers.h"

#include <QPrinterInfo>

namespace results {

QStringList SystemPrinters::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinters::defaultPrinterName() const
{
    return QPrinterInfo::defaultPrinterName();
}

QString CurrentPrinter::deviceName(const PrinterList &printers)
{
    if (!deviceName_)
        deviceName_ = printers.defaultPrinterName();
    return *deviceName_;
}

} // namespace results

namespace Module1 {

bool SelectPrinter(const QString &wanted, const results::PrinterList &printers,
                   results::CurrentPrinter &current)
{
    const QString key = wanted.left(8).toUpper();
    for (const QString &name : printers.printerNames()) {
        if (name.left(8).toUpper() == key) {
            current.select(name);
            return true;
        }
    }
    return false;
}

} // namespace Module1
