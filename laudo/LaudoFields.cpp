#include "laudo/LaudoFields.h"

#include "catalogue/Identifiers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace laudo {

QLabel *caption(const QString &text, QWidget *box, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lbl") + box->objectName().mid(3));
    label->setBuddy(box);
    box->setAccessibleName(boxName(label));
    return label;
}

QString boxName(const QLabel *caption)
{
    QString name = caption->text();
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

QLineEdit *lineBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

QPlainTextEdit *textBox(const QString &name, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setTabChangesFocus(true);
    // Four whole lines, inside the frame and the text's margin.
    box->setFixedHeight(
        box->fontMetrics().lineSpacing() * 4 +
        2 * (box->frameWidth() + static_cast<int>(box->document()->documentMargin())));
    return box;
}

QComboBox *choiceBox(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

QComboBox *ufBox(const QString &name, QWidget *parent)
{
    QComboBox *box = choiceBox(name, parent);
    box->addItem(QString(), QString());
    for (const catalogue::Uf &uf : catalogue::ufs()) {
        const QString code = QString::fromUtf8(uf.code);
        box->addItem(code + QStringLiteral(" - ") + QString::fromUtf8(uf.name), code);
    }
    return box;
}

void chooseUf(QComboBox *box, const QString &code)
{
    int index = box->findData(code);
    if (index < 0) {
        box->addItem(code, code);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

QString chosenUf(const QComboBox *box)
{
    return box->currentData().toString();
}

} // namespace laudo
