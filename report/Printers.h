#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace report {

// The printers installed on the system, as it lists them.
class PrinterList {
public:
    virtual ~PrinterList() = default;
    // Device names, in the system's order.
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinterName() const = 0;
};

// The printers the print system (CUPS on Linux) offers.
class SystemPrinters final : public PrinterList {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
};

// The program's current printer: the system's default until a print chooses
// another, which then holds for the rest of the run.
class CurrentPrinter {
public:
    QString deviceName(const PrinterList &printers);
    void select(const QString &deviceName) { deviceName_ = deviceName; }

private:
    std::optional<QString> deviceName_;
};

} // namespace report

namespace Module1 {

// Makes the installed printer whose device name is `wanted`, ignoring case,
// the current printer; when none is, the first whose device name agrees with
// `wanted` in its first eight characters, ignoring case. False when none
// does; the current printer then stays as it was.
bool SelectPrinter(const QString &wanted, const report::PrinterList &printers,
                   report::CurrentPrinter &current);

} // namespace Module1
