// Qt's own dialog texts in Portuguese, as the program loads them at start.
#include "app/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class QtTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsArePortuguese()
    {
        // The Portuguese texts are installed before the box is built, and a false return from
        // useQtPortugueseTexts fails the test before any caption is compared.
        QVERIFY(app::useQtPortugueseTexts(*QCoreApplication::instance()));
        QMessageBox box(QMessageBox::Question, QStringLiteral("Título"), QStringLiteral("Texto"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The mnemonic marker & is stripped first, so a caption such as "&Sim" compares equal to
        // "Sim" wherever the ampersand sits.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Sim"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Não"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
                 QStringLiteral("Cancelar"));
    }
};

QTEST_MAIN(QtTextsTest)
#include "tst_qt_texts.moc"
