#include "ui/Twips.h"

namespace ui {

namespace {

QFont named(const QStringList &families, qreal points, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

QFont verdana(qreal points, bool bold)
{
    return named({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}, points, bold);
}

QFont msSansSerif(qreal points, bool bold)
{
    return named({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                  QStringLiteral("DejaVu Sans")},
                 points, bold);
}

QFont arial(qreal points, bool bold)
{
    return named({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}, points, bold);
}

} // namespace ui
