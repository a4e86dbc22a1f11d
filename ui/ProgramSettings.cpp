#include "ui/ProgramSettings.h"

namespace ui {

std::unique_ptr<QSettings> programSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("quvera"), QStringLiteral("quvera"));
}

} // namespace ui
