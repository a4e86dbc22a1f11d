// The laudo's pages after page 2: every field read back from the PDF/A file,
// their page numbers, long texts flowing onto further pages within the
// margins, headings kept with what follows them, the grade that is paid, and
// an empty laudo giving today's report.
#include "report/LaudoPages.h"
#include "report/PdfFilePage.h"
#include "report/Report.h"
#include "report/ReportPreview.h"
#include "report/ReportWording.h"
#include "report/TextFlow.h"
#include "support/LaudoSample.h"
#include "support/PdfTools.h"
#include "support/RecordingPage.h"

#include <QMap>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using catalogue::Conclusion;
using report::ReportContent;
using testing::RecordingPage;

namespace {

const std::array<int, 15> kGrades{10, 8, 5, 3, 0, 0, 0, 0, 10, 0, 10, 3, 0, 5, 10};
const QString kCompany = QStringLiteral("Metalúrgica Andrade & Filhos");
constexpr int kLongText = 2000;

// The sample laudo, agent 2 with texts of 2,000 characters.
ReportContent laudoContent()
{
    ReportContent content = testing::reportContentFor(kGrades);
    content.companyName = kCompany;
    content.laudo = testing::filledLaudo();
    for (store::LaudoAgent &agent : content.laudo.agents) {
        if (agent.hazard != 2)
            continue;
        agent.exposed = testing::numberedText(QStringLiteral("exposed2w"), kLongText);
        agent.method = testing::numberedText(QStringLiteral("method2w"), kLongText);
        agent.recommendations =
            testing::numberedText(QStringLiteral("recommendations2w"), kLongText);
    }
    return content;
}

RecordingPage::Recording record(const ReportContent &content)
{
    RecordingPage page;
    if (!report::PrintReport(page, content))
        qFatal("a recording page refused the report");
    return page.recording();
}

QString words(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Every text of the recording's laudo pages, but the page numbers.
QList<RecordingPage::Text> laudoTexts(const RecordingPage::Recording &recording)
{
    QList<RecordingPage::Text> texts;
    for (const RecordingPage::Text &t : recording.texts) {
        if (t.page > 2 && t.y != report::kLaudoPageNumberY)
            texts.append(t);
    }
    return texts;
}

// The laudo pages' table rows as drawn: the cells of a row are the boxes of
// one page that start at one height, left to right; a cell's text is the
// texts drawn inside its box, joined by blanks. Each row starts with its page.
QList<QStringList> tableRows(const RecordingPage::Recording &recording)
{
    QMap<std::pair<int, int>, QList<RecordingPage::Box>> rows;
    for (const RecordingPage::Box &box : recording.boxes) {
        if (box.page > 2)
            rows[{box.page, box.y1}].append(box);
    }
    QList<QStringList> table;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        QList<RecordingPage::Box> boxes = row.value();
        std::sort(boxes.begin(), boxes.end(),
                  [](const auto &a, const auto &b) { return a.x1 < b.x1; });
        QStringList cells{QString::number(row.key().first)};
        for (const RecordingPage::Box &box : boxes) {
            QStringList words;
            for (const RecordingPage::Text &t : recording.texts) {
                if (t.page == box.page && t.x > box.x1 && t.x < box.x2 && t.y > box.y1 &&
                    t.y < box.y2)
                    words.append(t.text);
            }
            cells.append(words.join(QLatin1Char(' ')));
        }
        table.append(cells);
    }
    return table;
}

QString joinedTexts(const QList<RecordingPage::Text> &texts)
{
    QStringList lines;
    for (const RecordingPage::Text &t : texts)
        lines.append(t.text);
    return lines.join(QLatin1Char(' '));
}

} // namespace

class LaudoPagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString pdf_;
    int pageCount_ = 0;
    QStringList pageTexts_; // index 0 is page 1

    // The laudo's pages as pdftotext reads them, page numbers taken away,
    // blanks and line ends made single blanks.
    QString laudoText() const
    {
        static const QRegularExpression pageNumber(QStringLiteral("Página \\d+ de \\d+"));
        QString text = pageTexts_.mid(2).join(QLatin1Char(' '));
        return text.remove(pageNumber).simplified();
    }

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *tool : {"pdfinfo", "pdftotext"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("poppler-utils are needed to read the PDF");
        }
        QVERIFY(dir_.isValid());
        pdf_ = dir_.filePath(QStringLiteral("laudo.pdf"));
        const core::Status saved =
            report::PrintReport(*report::PdfFilePage::create(pdf_, kCompany), laudoContent());
        QVERIFY2(saved, qPrintable(saved.ok() ? QString() : saved.error().description));
        pageCount_ = testing::pdfPageCount(testing::runTool(QStringLiteral("pdfinfo"), {pdf_}));
        QVERIFY(pageCount_ > 3); // the long texts take more than one laudo page
        for (int page = 1; page <= pageCount_; ++page) {
            const QString number = QString::number(page);
            pageTexts_.append(testing::runTool(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-f"), number, QStringLiteral("-l"),
                                                number, pdf_, QStringLiteral("-")}));
        }
    }

    // Drawing calls and all: a company's name alone is no laudo.
    void emptyLaudoIsTodaysReport()
    {
        const ReportContent today = testing::reportContentFor(kGrades);
        ReportContent withEmptyLaudo = today;
        withEmptyLaudo.companyName = kCompany;
        withEmptyLaudo.laudo = store::LaudoRecord{};
        const RecordingPage::Recording recorded = record(withEmptyLaudo);
        QVERIFY(recorded == record(today));
        QCOMPARE(recorded.orientations.size(), 2);
        QCOMPARE(record(laudoContent()).orientations.size(), pageCount_);
    }

    // The preview shows the laudo's pages in a third view, and only when
    // there are any.
    void previewShowsTheLaudoPages()
    {
        report::ReportPreview withLaudo(QString(), laudoContent(), {});
        auto *laudoView = withLaudo.findChild<QPrintPreviewWidget *>(QStringLiteral("Pagina3"));
        QVERIFY(laudoView != nullptr);
        laudoView->updatePreview();
        QCOMPARE(laudoView->pageCount(), pageCount_ - 2);
        auto *secondView = withLaudo.findChild<QPrintPreviewWidget *>(QStringLiteral("Pagina2"));
        secondView->updatePreview();
        QCOMPARE(secondView->pageCount(), 1);

        report::ReportPreview today(QString(), testing::reportContentFor(kGrades), {});
        QVERIFY(today.findChild<QPrintPreviewWidget *>(QStringLiteral("Pagina3")) == nullptr);
    }

    void everyFieldReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        const auto row = [](const char *name, const QString &text) {
            QTest::newRow(name) << text;
        };
        row("title",
            QStringLiteral("Laudo Técnico de Insalubridade e Periculosidade Identificação"));
        row("company", QStringLiteral("Empresa: ") + kCompany);
        row("CNPJ", QStringLiteral("CNPJ: 11.222.333/0001-81"));
        row("address", QStringLiteral("Endereço: Rua das Acácias, 1500, Galpão 3 - Distrito "
                                      "Industrial - Campinas/SP - CEP 13054-750"));
        row("CNAE", QStringLiteral("CNAE: 2511-0/00 - Fabricação de estruturas metálicas"));
        row("grau de risco", QStringLiteral("Grau de risco (NR-4): 4"));
        // The tables' cells are read from a recording page below.
        row("inspection and the laudo's day",
            QStringLiteral("Período da avaliação: 03/11/2026 a 05/11/2026 Data do laudo: "
                           "13/12/2026 Abrangência: Coletivo Grupos avaliados"));
        row("groups exposed", QStringLiteral("Grupos expostos: Caldeiraria - Soldador; "
                                             "Expedição - Conferente Setores e funções expostos "
                                             "exposed2w001"));
        row("professional", QStringLiteral("Responsável técnico: Maria Aparecida da Silva "
                                           "Profissão: Engenheiro(a) de Segurança do Trabalho "
                                           "Registro profissional: CREA-SP 5062891440 "
                                           "ART: 28027230241234567"));
        row("agent heading", QStringLiteral("Agente 2 - Calor Caracterização: insalubridade "
                                            "(NR-15) Base legal: NR-15, Anexo 3"));
        row("the screening, as such",
            QStringLiteral("Triagem preliminar: “Existem fontes geradoras de calor na empresa?” "
                           "(pergunta do questionário de triagem; nota 08 de 10 no relatório)"));
        row("legal basis and one code",
            QStringLiteral("Base legal: NR-15, Anexo 3 Código eSocial (Tabela 24): 02.01.014"));
        row("range of codes", QStringLiteral("Código eSocial (Tabela 24): 02.01.015 a 02.01.018"));
        row("range with its note", QStringLiteral("Código eSocial (Tabela 24): 01.01.001 a "
                                                  "01.19.041 (um código por agente químico)"));
        row("no code", QStringLiteral("Base legal: NR-15, Anexo 7 Setores e funções expostos"));
        row("periculosidade heading", QStringLiteral("Agente 11 - Explosivos e inflamáveis "
                                                     "Caracterização: periculosidade (NR-16)"));
        row("exposed", QStringLiteral("Setores e funções expostos exposed9w001 exposed9w002"));
        row("sources", QStringLiteral("Fontes geradoras sources9w001"));
        row("exposure", QStringLiteral("Exposição: intermitente Via de exposição: "
                                       "respiratória e cutânea Tempo de exposição por dia: "
                                       "2 h 30 min Método"));
        row("no route for a physical agent",
            QStringLiteral("Exposição: intermitente Tempo de exposição por dia: 8 h Método"));
        row("method", QStringLiteral("Método e instrumentos de avaliação method9w001"));
        row("protection", QStringLiteral("Proteção (EPC e EPI) protection9w001"));
        row("conclusion", QStringLiteral("Conclusão: Insalubre, grau máximo (40 %)"));
        row("recommendations", QStringLiteral("Recomendações recommendations9w001"));
        row("not characterized", QStringLiteral("Conclusão: Não caracterizada"));
        row("insalubre agents",
            QStringLiteral("Agentes insalubres (NR-15) Agente 2, grau médio (20 %): Calor "
                           "Agente 3, grau máximo (40 %): Condições hiperbáricas Agente 9, grau "
                           "máximo (40 %): Agentes químicos"));
        row("paid grade", QStringLiteral("Adicional de insalubridade devido: grau máximo (40 %) "
                                         "Havendo mais de um agente insalubre, considera-se "
                                         "apenas o de grau mais elevado (NR-15, item 15.3)."));
        row("periculoso agents",
            QStringLiteral("Agentes periculosos (NR-16) Agente 11, periculosa (30 %): "
                           "Explosivos e inflamáveis"));
        row("the worker's choice",
            QStringLiteral("Havendo agente insalubre e agente periculoso, os adicionais não se "
                           "acumulam: o empregado pode optar pelo adicional de insalubridade que "
                           "porventura lhe seja devido (CLT, art. 193, § 2º)."));
        row("place and date", QStringLiteral("São Paulo/SP, 13 de dezembro de 2026"));
        row("signature", QStringLiteral("________________________________________ Maria "
                                        "Aparecida da Silva Engenheiro(a) de Segurança do "
                                        "Trabalho CREA-SP 5062891440 ART: 28027230241234567"));
    }

    void everyFieldReadsBack()
    {
        QFETCH(QString, text);
        const QString laudo = laudoText();
        QVERIFY2(laudo.contains(text), qPrintable(laudo.left(3000)));
    }

    void onlyWhatWasFilledIn()
    {
        QVERIFY(!laudoText().contains(QStringLiteral("123.456.789-09"))); // the CPF
        // Agent 5's conclusion is no grade: it is in neither list.
        QVERIFY(!laudoText().contains(QStringLiteral("Agente 5,")));
    }

    void agentsInHazardOrder()
    {
        const QString laudo = laudoText();
        qsizetype previous = -1;
        for (int hazard : {2, 3, 5, 9, 11}) {
            const qsizetype at = laudo.indexOf(QStringLiteral("Agente %1 - ").arg(hazard));
            QVERIFY2(at > previous, qPrintable(QString::number(hazard)));
            previous = at;
        }
        QVERIFY(laudo.indexOf(QStringLiteral("Agentes insalubres")) > previous);
    }

    void pageNumbersOnLaudoPagesOnly()
    {
        for (int page = 1; page <= pageCount_; ++page) {
            const QString text = pageTexts_[page - 1];
            if (page <= 2) {
                QVERIFY2(!text.contains(QStringLiteral("Página")), qPrintable(text));
            } else {
                QVERIFY2(text.contains(QStringLiteral("Página %1 de %2").arg(page).arg(pageCount_)),
                         qPrintable(text));
            }
        }
    }

    // Every word of each long text, in order, and at least one of them on
    // two pages.
    void longTextsFlowOntoFurtherPages()
    {
        const QString laudo = laudoText();
        bool flowed = false;
        for (const QString &prefix : {QStringLiteral("exposed2w"), QStringLiteral("method2w"),
                                      QStringLiteral("recommendations2w")}) {
            const QString text = testing::numberedText(prefix, kLongText);
            QVERIFY2(laudo.contains(text.simplified()), qPrintable(prefix));
            const QString first = text.section(QLatin1Char(' '), 0, 0);
            const QString last = text.section(QRegularExpression(QStringLiteral("\\s")), -1);
            int firstPage = 0;
            int lastPage = 0;
            for (int page = 3; page <= pageCount_; ++page) {
                if (firstPage == 0 && pageTexts_[page - 1].contains(first))
                    firstPage = page;
                if (pageTexts_[page - 1].contains(last))
                    lastPage = page;
            }
            QVERIFY(firstPage > 0 && lastPage >= firstPage);
            flowed = flowed || lastPage > firstPage;
        }
        QVERIFY(flowed);
    }

    // As drawn on a page that records: inside the text area, each line as wide
    // as the area allows at most, a line break of the text a new line.
    void linesStayWithinTheMargins()
    {
        RecordingPage measuring;
        measuring.SetFontName(QStringLiteral("arial"));
        const QList<RecordingPage::Text> texts = laudoTexts(record(laudoContent()));
        QVERIFY(texts.size() > 100);
        int widest = 0;
        for (const RecordingPage::Text &t : texts) {
            measuring.SetFontSize(t.fontSize);
            measuring.SetFontBold(t.bold);
            QVERIFY(t.x >= report::kLaudoLeft);
            QVERIFY2(t.x + measuring.textWidth(t.text) <= report::kLaudoRight, qPrintable(t.text));
            QVERIFY(t.y >= report::kLaudoTop);
            QVERIFY(t.y + measuring.lineHeight() <= report::kLaudoBottom);
            widest = qMax(widest, measuring.textWidth(t.text));
        }
        QVERIFY(widest > (report::kLaudoRight - report::kLaudoLeft) * 9 / 10);
        // The 41st word starts a paragraph of its own.
        const auto paragraph = std::find_if(texts.begin(), texts.end(), [](const auto &t) {
            return t.text.startsWith(QStringLiteral("method2w041"));
        });
        QVERIFY(paragraph != texts.end());
        QVERIFY(!(paragraph - 1)->text.contains(QStringLiteral("method2w041")));
    }

    // However long the text before them, a heading or a label is never the
    // last line of a page, and the signature stays whole.
    void headingsStayWithWhatFollows()
    {
        const QStringList labels{
            words(report::laudo::kExposed),         words(report::laudo::kSources),
            words(report::laudo::kMethod),          words(report::laudo::kProtection),
            words(report::laudo::kRecommendations), words(report::laudo::kGroupsAssessed),
            words(report::laudo::kInsalubreAgents), words(report::laudo::kPericulosoAgents)};
        ReportContent content = laudoContent();
        int pageEnds = 0;
        for (int lines = 0; lines < 60; ++lines) {
            QStringList filler;
            for (int line = 0; line < lines; ++line)
                filler.append(QStringLiteral("linha %1").arg(line));
            content.laudo.groups.front().activities = filler.join(QLatin1Char('\n'));
            const QList<RecordingPage::Text> texts = laudoTexts(record(content));
            // Place and date, the line and who signs: one page.
            const auto placeAndDate = std::find_if(texts.begin(), texts.end(), [](const auto &t) {
                return t.text.startsWith(QStringLiteral("São Paulo/SP, "));
            });
            QVERIFY(placeAndDate != texts.end());
            QCOMPARE(texts.last().page, placeAndDate->page);
            for (qsizetype i = 0; i + 1 < texts.size(); ++i) {
                if (texts[i + 1].page == texts[i].page)
                    continue;
                ++pageEnds;
                const bool heading =
                    texts[i].fontSize > 10 || (texts[i].bold && labels.contains(texts[i].text));
                QVERIFY2(!heading, qPrintable(QStringLiteral("%1 lines: \"%2\" ends page %3")
                                                  .arg(lines)
                                                  .arg(texts[i].text)
                                                  .arg(texts[i].page)));
            }
        }
        QVERIFY(pageEnds > 0);
    }

    // The groups and the summary are tables: one cell a box, its text inside,
    // the header first.
    void tablesAreDrawnCellByCell()
    {
        ReportContent content = laudoContent();
        content.laudo.agents.resize(2); // 9 and 2
        const QList<QStringList> rows = tableRows(record(content));
        const QList<QStringList> expected = {
            {QStringLiteral("3"), QStringLiteral("Setor"), QStringLiteral("Função"),
             QStringLiteral("Trabalhadores"), QStringLiteral("Atividades")},
            {QStringLiteral("3"), QStringLiteral("Caldeiraria"), QStringLiteral("Soldador"),
             QStringLiteral("4"),
             QStringLiteral("Solda MIG de estruturas; esmerilhamento dos cordões.")},
            {QStringLiteral("3"), QStringLiteral("Expedição"), QStringLiteral("Conferente"),
             QStringLiteral("2"), QStringLiteral("Confere e embala as peças.")},
            {QStringLiteral("3"), QStringLiteral("Agente"), QStringLiteral("Base legal"),
             QStringLiteral("Código eSocial"), QStringLiteral("Grupos expostos"),
             QStringLiteral("Conclusão")},
            {QStringLiteral("3"), QStringLiteral("2. Calor"), QStringLiteral("NR-15, Anexo 3"),
             QStringLiteral("02.01.014"),
             QStringLiteral("Caldeiraria - Soldador; Expedição - Conferente"),
             QStringLiteral("Insalubre, grau médio (20 %)")},
            {QStringLiteral("3"), QStringLiteral("9. Agentes químicos"),
             QStringLiteral("NR-15, Anexos 11, 12 e 13"),
             QStringLiteral("01.01.001 a 01.19.041 (um código por agente químico)"),
             QStringLiteral("Caldeiraria - Soldador"),
             QStringLiteral("Insalubre, grau máximo (40 %)")},
        };
        QCOMPARE(rows, expected);
    }

    // A table longer than a page goes on over the next ones, each starting
    // with its header; a row taller than a page is split between its lines,
    // and nothing of it is lost.
    void tablesFlowWithTheirHeader()
    {
        ReportContent content = testing::reportContentFor(kGrades);
        const QString giant = testing::numberedText(QStringLiteral("giant"), 6000);
        for (int i = 1; i <= 30; ++i)
            content.laudo.groups.push_back(
                {i, QStringLiteral("Setor %1").arg(i), QStringLiteral("Função %1").arg(i), i,
                 i == 20 ? giant : testing::numberedText(QStringLiteral("g%1w").arg(i), 400)});
        const RecordingPage::Recording recording = record(content);
        const QList<QStringList> rows = tableRows(recording);
        const QStringList header{QStringLiteral("Setor"), QStringLiteral("Função"),
                                 QStringLiteral("Trabalhadores"), QStringLiteral("Atividades")};
        QSet<QString> pages;
        QString previousPage;
        QStringList giantPieces;
        int groupsSeen = 0;
        for (const QStringList &row : rows) {
            const QString page = row.first();
            if (page != previousPage)
                QCOMPARE(row.mid(1), header); // each page's first row
            previousPage = page;
            pages.insert(page);
            if (row.mid(1) == header)
                continue;
            // The giant row's pieces after the first have the other cells empty.
            if (row.at(4).startsWith(QStringLiteral("giant")))
                giantPieces.append(row.at(4));
            else
                ++groupsSeen;
        }
        QVERIFY(pages.size() >= 4);
        QCOMPARE(groupsSeen, 29);
        QVERIFY(giantPieces.size() >= 2);
        QCOMPARE(giantPieces.join(QLatin1Char(' ')), giant.simplified());
        for (const RecordingPage::Box &box : recording.boxes) {
            if (box.page <= 2)
                continue;
            QVERIFY(box.y1 >= report::kLaudoTop);
            QVERIFY(box.y2 <= report::kLaudoBottom);
            QVERIFY(box.x1 >= report::kLaudoLeft && box.x2 <= report::kLaudoRight);
        }
    }

    // CLT, art. 193, § 2º: said only when an agent is concluded insalubre
    // and another periculoso.
    void workersChoice_data()
    {
        using enum Conclusion;
        QTest::addColumn<QList<Conclusion>>("conclusions"); // of hazards 2 and 13
        QTest::addColumn<bool>("said");
        QTest::newRow("insalubre and periculoso")
            << QList<Conclusion>{InsalubreGrauMedio, Periculosa} << true;
        QTest::newRow("insalubre only")
            << QList<Conclusion>{InsalubreGrauMedio, NaoCaracterizada} << false;
        QTest::newRow("periculoso only")
            << QList<Conclusion>{NaoCaracterizada, Periculosa} << false;
        QTest::newRow("insalubre pending")
            << QList<Conclusion>{RequerAvaliacaoQuantitativa, Periculosa} << false;
    }

    void workersChoice()
    {
        QFETCH(QList<Conclusion>, conclusions);
        QFETCH(bool, said);
        ReportContent content = testing::reportContentFor(kGrades);
        const int hazards[] = {2, 13};
        for (int i = 0; i < 2; ++i) {
            store::LaudoAgent agent;
            agent.hazard = hazards[i];
            agent.conclusion = conclusions[i];
            content.laudo.agents.push_back(agent);
        }
        const QString text = joinedTexts(laudoTexts(record(content)));
        QCOMPARE(text.contains(QStringLiteral("(CLT, art. 193, § 2º)")), said);
    }

    // NR-15, item 15.3: of several insalubre agents, only the highest grade is
    // paid. An agent still pending (or holding a grade its annex does not give,
    // from an earlier version's file) is named as pending, leaves the grade
    // paid open, and never lets the summary say that none is insalubre.
    void summary_data()
    {
        QTest::addColumn<QList<int>>("hazards");
        QTest::addColumn<QList<Conclusion>>("conclusions");
        QTest::addColumn<QString>("paid"); // empty: no line at all
        QTest::addColumn<bool>("onlyHighestNote");
        QTest::addColumn<bool>("noneInsalubreSaid");
        QTest::addColumn<QStringList>("lines"); // found in the laudo, as written
        using enum Conclusion;
        QTest::newRow("one agent")
            << QList<int>{4} << QList<Conclusion>{InsalubreGrauMaximo}
            << QStringLiteral("grau máximo (40 %)") << false << false
            << QStringList{QStringLiteral("Conclusão: Insalubre, grau máximo (40 %)")};
        QTest::newRow("highest last")
            << QList<int>{9, 6, 10}
            << QList<Conclusion>{InsalubreGrauMinimo, InsalubreGrauMedio, InsalubreGrauMaximo}
            << QStringLiteral("grau máximo (40 %)") << true << false << QStringList{};
        QTest::newRow("highest first")
            << QList<int>{2, 9} << QList<Conclusion>{InsalubreGrauMedio, InsalubreGrauMinimo}
            << QStringLiteral("grau médio (20 %)") << true << false << QStringList{};
        QTest::newRow("none insalubre")
            << QList<int>{1, 12, 15}
            << QList<Conclusion>{NaoCaracterizada, Periculosa, RequerAvaliacaoQuantitativa}
            << QString() << false << true
            << QStringList{QStringLiteral("Agente 15, conclusão pendente: Radiações ionizantes "
                                          "ou substâncias radioativas"),
                           QStringLiteral("Conclusão pendente: requer avaliação quantitativa")};
        QTest::newRow("only a pending one")
            << QList<int>{1, 7} << QList<Conclusion>{RequerAvaliacaoQuantitativa, NaoCaracterizada}
            << QStringLiteral("a definir após as conclusões pendentes") << false << false
            << QStringList{QStringLiteral("Agente 1, conclusão pendente: Ruído contínuo ou "
                                          "intermitente")};
        QTest::newRow("a pending one beside a concluded one")
            << QList<int>{2, 9}
            << QList<Conclusion>{InsalubreGrauMedio, RequerAvaliacaoQuantitativa}
            << QStringLiteral("a definir após as conclusões pendentes") << false << false
            << QStringList{QStringLiteral("Agente 2, grau médio (20 %): Calor"),
                           QStringLiteral("Agente 9, conclusão pendente:")};
        // Noise is grau médio only (NR-15, Anexo 1): a file of an earlier
        // version may hold máximo.
        QTest::newRow("a grade the annex does not give")
            << QList<int>{1} << QList<Conclusion>{InsalubreGrauMaximo}
            << QStringLiteral("a definir após as conclusões pendentes") << false << false
            << QStringList{QStringLiteral("Conclusão pendente: a conclusão registrada não é "
                                          "prevista no anexo e será escolhida pelo responsável "
                                          "técnico"),
                           QStringLiteral("Agente 1, conclusão pendente: Ruído contínuo ou "
                                          "intermitente")};
    }

    void summary()
    {
        QFETCH(QList<int>, hazards);
        QFETCH(QList<Conclusion>, conclusions);
        QFETCH(QString, paid);
        QFETCH(bool, onlyHighestNote);
        QFETCH(bool, noneInsalubreSaid);
        QFETCH(QStringList, lines);
        ReportContent content = testing::reportContentFor(kGrades);
        for (qsizetype i = 0; i < hazards.size(); ++i) {
            store::LaudoAgent agent;
            agent.hazard = hazards[i];
            agent.conclusion = conclusions[i];
            content.laudo.agents.push_back(agent);
        }
        const QString text = joinedTexts(laudoTexts(record(content)));
        const QString paidLabel = words(report::laudo::kPaidGrade);
        if (paid.isEmpty())
            QVERIFY2(!text.contains(paidLabel), qPrintable(text));
        else
            QVERIFY2(text.contains(paidLabel + QStringLiteral(": ") + paid), qPrintable(text));
        QCOMPARE(text.contains(words(report::laudo::kOnlyHighestPaid)), onlyHighestNote);
        QCOMPARE(text.contains(QStringLiteral("Nenhum agente concluído insalubre.")),
                 noneInsalubreSaid);
        for (const QString &line : lines)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n") + text));
        // Pending is never printed as a conclusion, nor a grade the annex
        // does not give.
        QVERIFY2(!text.contains(QStringLiteral("Conclusão: Pendente")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Agente 1, grau")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Conclusão: Insalubre, grau máximo")) ||
                     !hazards.contains(1),
                 qPrintable(text));
    }

    void writtenDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("December") << QDate(2026, 12, 13)
                                  << QStringLiteral("13 de dezembro de 2026");
        QTest::newRow("first of the month")
            << QDate(2027, 3, 1) << QStringLiteral("1º de março de 2027");
    }

    void writtenDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(report::writtenDate(date), text);
        QLocale::setDefault(QLocale::system());
    }

    // Ten twips a character; a line wider than six characters measures 15
    // twips more as a whole than its words added up.
    void wrapText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("between words")
            << QStringLiteral("aaa bbb ccc") << 90
            << QStringList{QStringLiteral("aaa bbb"), QStringLiteral("ccc")};
        QTest::newRow("line breaks and an empty line")
            << QStringLiteral("a\r\n\nb\rc") << 100
            << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"),
                           QStringLiteral("c")};
        QTest::newRow("word wider than the line")
            << QStringLiteral("x abcdefghij y") << 40
            << QStringList{QStringLiteral("x"), QStringLiteral("abcd"), QStringLiteral("efgh"),
                           QStringLiteral("ij y")};
        QTest::newRow("blanks at the break")
            << QStringLiteral("aa   bb\tcc") << 50
            << QStringList{QStringLiteral("aa bb"), QStringLiteral("cc")};
        QTest::newRow("whole line wider than its words")
            << QStringLiteral("aa bb cc") << 80
            << QStringList{QStringLiteral("aa bb"), QStringLiteral("cc")};
        // Lines break where Unicode allows: after a hyphen or a slash, never
        // before a digit.
        QTest::newRow("URL") << QStringLiteral(
                                    "https://www.gov.br/trabalho-e-emprego/pt-br/assuntos/"
                                    "inspecao-do-trabalho/seguranca-e-saude-no-trabalho/ctpp-nrs/"
                                    "nr-15.pdf")
                             << 250 << QStringList{QStringLiteral("https://www.gov.br/"),
                                                   QStringLiteral("trabalho-e-emprego/pt-"),
                                                   QStringLiteral("br/assuntos/inspecao-"),
                                                   QStringLiteral("do-trabalho/seguranca-"),
                                                   QStringLiteral("e-saude-no-trabalho/"),
                                                   QStringLiteral("ctpp-nrs/nr-15.pdf")};
        QTest::newRow("path") << QStringLiteral(
                                     "/home/consultor/Documentos/Clientes/Metalúrgica São "
                                     "Jorge/2026/laudo.quvera")
                              << 250
                              << QStringList{QStringLiteral("/home/consultor/"),
                                             QStringLiteral("Documentos/Clientes/"),
                                             QStringLiteral("Metalúrgica São Jorge/"),
                                             QStringLiteral("2026/laudo.quvera")};
        QTest::newRow("code with hyphens")
            << QStringLiteral("CA 12345/2024-EPI-protetor-auricular-tipo-plug") << 200
            << QStringList{QStringLiteral("CA 12345/2024-EPI-"), QStringLiteral("protetor-"),
                           QStringLiteral("auricular-tipo-"), QStringLiteral("plug")};
        QTest::newRow("hyphenated word that fits whole")
            << QStringLiteral("abcdefg-hijklmn") << 170
            << QStringList{QStringLiteral("abcdefg-hijklmn")};
        QTest::newRow("whole line wider than its parts, after a hyphen")
            << QStringLiteral("aaa-bb-c") << 70
            << QStringList{QStringLiteral("aaa-"), QStringLiteral("bb-c")};
        // No break before an exclamation mark, even after a blank; a blank is
        // dropped where a word too wide for the line is split.
        QTest::newRow("blank before an exclamation mark")
            << QStringLiteral("x ab !") << 40
            << QStringList{QStringLiteral("x"), QStringLiteral("ab !")};
        QTest::newRow("blank inside a word too wide")
            << QStringLiteral("abc !") << 40
            << QStringList{QStringLiteral("abc"), QStringLiteral("!")};
        // A word split where it has no break stays whole letter by letter: a
        // letter with its combining accent, an emoji with its modifier.
        QTest::newRow("combining accent at the split of a word")
            << QStringLiteral("Avaliaça\u0303o") << 40
            << QStringList{QStringLiteral("Aval"), QStringLiteral("iaç"),
                           QStringLiteral("a\u0303o")};
        QTest::newRow("emoji wider than the line")
            << QStringLiteral("ok\U0001F1E7\U0001F1F7\U0001F44D\U0001F3FD") << 30
            << QStringList{QStringLiteral("ok"), QStringLiteral("\U0001F1E7\U0001F1F7"),
                           QStringLiteral("\U0001F44D\U0001F3FD")};
    }

    void wrapText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        const auto measure = [](const QString &line) {
            return 10 * static_cast<int>(line.size()) + (line.size() > 6 ? 15 : 0);
        };
        QCOMPARE(report::wrapText(text, width, measure), lines);
    }
};

QTEST_MAIN(LaudoPagesTest)
#include "tst_laudo_pages.moc"
