#include "report/Printers.h"

#include <QPrinterInfo>

namespace report {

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

} // namespace report

namespace Module1 {

bool SelectPrinter(const QString &wanted, const report::PrinterList &printers,
                   report::CurrentPrinter &current)
{
    const QStringList names = printers.printerNames();
    // The printer named whole comes first: among queues that share their
    // first eight characters, the one chosen is the one printed on.
    for (const QString &name : names) {
        if (!wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0) {
            current.select(name);
            return true;
        }
    }
    // Otherwise the first eight characters, so a typed abbreviation still works.
    const QString key = wanted.left(8).toUpper();
    for (const QString &name : names) {
        if (name.left(8).toUpper() == key) {
            current.select(name);
            return true;
        }
    }
    return false;
}

} // namespace Module1
