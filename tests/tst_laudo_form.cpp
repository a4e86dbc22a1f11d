// The laudo window: its four tabs saved and read back, the checks at saving,
// Cancelar and Escape, the professional remembered, the agents it lists, and
// how the main window and the results window reach it.
#include "app/Menu.h"
#include "app/Program.h"
#include "app/ProgramState.h"
#include "catalogue/HazardCatalogue.h"
#include "catalogue/LaudoTerms.h"
#include "laudo/LaudoWindow.h"
#include "laudo/MissingInLaudo.h"
#include "report/Printers.h"
#include "results/ResultsWindow.h"
#include "store/LaudoStore.h"
#include "support/EnvironmentSetting.h"
#include "support/LaudoSample.h"
#include "support/ModalDriver.h"
#include "support/TestFiles.h"
#include "ui/KeyboardConventions.h"
#include "ui/ProgramSettings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using testing::AssessmentFixture;

namespace {

// A laudo window over a file of its own, arranged first, loaded and shown.
struct LaudoForm {
    AssessmentFixture f;
    std::unique_ptr<laudo::frmLaudo> form;

    explicit LaudoForm(const std::function<void(const AssessmentFixture &)> &arrange = {})
    {
        if (arrange)
            arrange(f);
        form = std::make_unique<laudo::frmLaudo>(f.database());
        if (!form->Form_Load())
            qFatal("the laudo window did not load");
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("the laudo window did not become active");
    }

    template <typename Widget = QWidget>
    Widget *get(const char *name) const
    {
        auto *widget = form->findChild<Widget *>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no %s in the laudo window", name);
        return widget;
    }
    void set(const char *name, const QString &text) const
    {
        if (auto *box = form->findChild<QLineEdit *>(QString::fromLatin1(name)))
            box->setText(text);
        else
            get<QPlainTextEdit>(name)->setPlainText(text);
    }
    void setNumber(const char *name, int value) const { get<QSpinBox>(name)->setValue(value); }
    // A new group on "Avaliação", named as typed.
    void addGroup(const QString &sector, const QString &function) const
    {
        click("cmdIncluirGrupo");
        set("txtSetor", sector);
        set("txtFuncao", function);
    }
    // The texts of a list, each checked one marked "[x] ".
    QStringList items(const char *name) const
    {
        QStringList texts;
        auto *list = get<QListWidget>(name);
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            const bool checkable = (item->flags() & Qt::ItemIsUserCheckable) != 0;
            texts << (checkable && item->checkState() == Qt::Checked ? QStringLiteral("[x] ")
                                                                     : QString()) +
                         item->text();
        }
        return texts;
    }
    void check(const char *name, int row) const
    {
        get<QListWidget>(name)->item(row)->setCheckState(Qt::Checked);
    }
    // Chooses the item whose data is `data`, as a user picks it.
    void choose(const char *name, const QVariant &data) const
    {
        auto *box = get<QComboBox>(name);
        const int index = box->findData(data);
        if (index < 0)
            qFatal("%s offers no such choice", name);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    void click(const char *name) const
    {
        QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton);
    }
    store::LaudoRecord stored() const
    {
        auto laudo = store::readLaudo(*f.database());
        if (!laudo)
            qFatal("the laudo cannot be read");
        return *laudo;
    }
    QStringList listed() const
    {
        QStringList texts;
        auto *list = get<QListWidget>("lstAgentes");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    void chooseAgent(int hazard) const
    {
        auto items = get<QListWidget>("lstAgentes")
                         ->findItems(QStringLiteral("%1 - ").arg(hazard), Qt::MatchStartsWith);
        if (items.isEmpty())
            qFatal("hazard %d is not listed", hazard);
        get<QListWidget>("lstAgentes")->setCurrentItem(items.first());
    }
};

void answerSim(const AssessmentFixture &f, int hazard)
{
    f.setAnswer(hazard, 1);
}

QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QString hazardItem(int hazard)
{
    return QStringLiteral("%1 - %2").arg(hazard).arg(
        QString::fromUtf8(catalogue::hazard(hazard).question));
}

// A page that keeps every text drawn on it, wherever it goes.
struct TextsPage final : report::ReportPage {
    QStringList *texts;
    explicit TextsPage(QStringList *drawn) : texts(drawn) {}
    void SetOrientation(report::PageOrientation) override {}
    void DrawBox(int, int, int, int) override {}
    void PaintPicture(const QString &, int, int, int, int) override {}
    void NewPage() override {}
    core::Status EndDoc() override { return {}; }
    int TextWidth(const QString &text) const override { return 100 * int(text.size()); }
    int LineHeight() const override { return 200; }
    void DrawText(int, int, const QString &text) override { texts->append(text); }
};

struct OnePrinter final : report::PrinterList {
    QStringList printerNames() const override { return {QStringLiteral("Laser")}; }
    QString defaultPrinterName() const override { return QStringLiteral("Laser"); }
};

bool anyContains(const QStringList &texts, const QString &part)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&part](const QString &text) { return text.contains(part); });
}

} // namespace

class LaudoFormTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    // The user's settings of these tests only.
    testing::EnvironmentSetting configSetting_{"XDG_CONFIG_HOME",
                                               QFile::encodeName(config_.path())};

private Q_SLOTS:
    void initTestCase()
    {
        app::usePortugueseLocale();
        ui::installKeyboardConventions();
    }

    void init() { ui::programSettings()->clear(); }

    // What is typed on the four tabs is stored whole, identifiers and days in
    // the form the laudo shows them; an agent left empty is not stored.
    void savesEveryTab()
    {
        const LaudoForm l([](const AssessmentFixture &f) {
            answerSim(f, 2);
            answerSim(f, 11);
        });
        QCOMPARE(l.form->windowTitle(), QStringLiteral("Dados do laudo"));
        const QString longText = testing::numberedText(QStringLiteral("ç"), 2000, 12);
        QCOMPARE(longText.size(), 2000);
        const QString accents = QStringLiteral("Açúcar & Álcool São João\nLinha dois");

        l.set("txtCnpj", QStringLiteral("11222333000181"));
        l.set("txtLogradouro", QStringLiteral("Avenida Paulista"));
        l.set("txtNumero", QStringLiteral("1000"));
        l.set("txtComplemento", QStringLiteral("Sala 12"));
        l.set("txtBairro", QStringLiteral("Bela Vista"));
        l.set("txtMunicipio", QStringLiteral("São Paulo"));
        l.choose("cboUf", QStringLiteral("SP"));
        l.set("txtCep", QStringLiteral("01310100"));
        l.set("txtCnae", QStringLiteral("2511000"));
        QCOMPARE(
            l.get<QLabel>("lblCnaeDescricao")->text().contains(QStringLiteral("grau de risco")),
            true);
        // The place follows the address until one of its own is typed.
        QCOMPARE(l.get<QLineEdit>("txtLocalMunicipio")->text(), QStringLiteral("São Paulo"));
        l.get<QLineEdit>("txtLocalMunicipio")->clear();
        QTest::keyClicks(l.get<QLineEdit>("txtLocalMunicipio"), QStringLiteral("Campinas"));
        l.set("txtMunicipio", QStringLiteral("Santos"));

        l.set("txtNome", QStringLiteral("José da Conceição"));
        l.choose("cboProfissao", static_cast<int>(catalogue::Profession::EngenheiroSeguranca));
        l.set("txtRegistro", QStringLiteral("crea sp 506.289.1440"));
        l.set("txtArt", QStringLiteral("2802-7230"));
        l.set("txtCpf", QStringLiteral("12345678909"));

        l.set("txtDataInicio", QStringLiteral("3/11/2026"));
        l.set("txtDataFim", QStringLiteral("05.11.2026"));
        l.choose("cboAbrangencia", static_cast<int>(catalogue::LaudoScope::Coletivo));
        l.addGroup(QStringLiteral("Caldeiraria"), QStringLiteral("Soldador"));
        l.setNumber("spnTrabalhadores", 4);
        l.set("txtAtividades", longText);
        l.addGroup(QStringLiteral("Manutenção"), QStringLiteral("Eletricista"));

        l.chooseAgent(11);
        QCOMPARE(l.items("lstGruposExpostos"),
                 QStringList({QStringLiteral("Caldeiraria - Soldador"),
                              QStringLiteral("Manutenção - Eletricista")}));
        l.check("lstGruposExpostos", 1);
        l.setNumber("spnMinutosDia", 90);
        l.set("txtExpostos", accents);
        l.set("txtFontes", longText);
        l.choose("cboExposicao", static_cast<int>(catalogue::Exposure::Intermitente));
        l.set("txtMetodo", QStringLiteral("Inspeção"));
        l.set("txtProtecao", QStringLiteral("EPI CA 12345"));
        l.choose("cboConclusao", static_cast<int>(catalogue::Conclusion::Periculosa));
        l.set("txtRecomendacoes", QStringLiteral("Treinar"));
        l.chooseAgent(2); // taking hazard 11's entry from the boxes
        l.click("cmdSalvar");
        QVERIFY(!l.form->isVisible());

        store::LaudoRecord expected;
        expected.company = {QStringLiteral("11.222.333/0001-81"),
                            QStringLiteral("Avenida Paulista"),
                            QStringLiteral("1000"),
                            QStringLiteral("Sala 12"),
                            QStringLiteral("Bela Vista"),
                            QStringLiteral("Santos"),
                            QStringLiteral("SP"),
                            QStringLiteral("01310-100"),
                            QStringLiteral("2511-0/00"),
                            QStringLiteral("Campinas"),
                            QStringLiteral("SP")};
        expected.inspection = {QDate(2026, 11, 3), QDate(2026, 11, 5),
                               catalogue::LaudoScope::Coletivo};
        expected.groups = {
            {1, QStringLiteral("Caldeiraria"), QStringLiteral("Soldador"), 4, longText},
            {2, QStringLiteral("Manutenção"), QStringLiteral("Eletricista"), 0, QString()}};
        expected.professional = {QStringLiteral("José da Conceição"),
                                 catalogue::Profession::EngenheiroSeguranca,
                                 QStringLiteral("CREA-SP 5062891440"), QStringLiteral("28027230"),
                                 QStringLiteral("123.456.789-09")};
        expected.agents = {{11,
                            accents,
                            longText,
                            catalogue::Exposure::Intermitente,
                            QStringLiteral("Inspeção"),
                            QStringLiteral("EPI CA 12345"),
                            catalogue::Conclusion::Periculosa,
                            QStringLiteral("Treinar"),
                            {2},
                            0,
                            90}};
        QCOMPARE(l.stored(), expected);

        // Opened again, every box shows what was stored.
        laudo::frmLaudo again(l.f.database());
        QVERIFY(again.Form_Load());
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("txtDataInicio"))->text(),
                 QStringLiteral("03/11/2026"));
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("txtDataFim"))->text(),
                 QStringLiteral("05/11/2026"));
        QCOMPARE(again.findChild<QListWidget *>(QStringLiteral("lstGrupos"))->count(), 2);
        QCOMPARE(again.findChild<QPlainTextEdit *>(QStringLiteral("txtAtividades"))->toPlainText(),
                 longText);
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("txtLocalMunicipio"))->text(),
                 QStringLiteral("Campinas"));
        QCOMPARE(again.findChild<QListWidget *>(QStringLiteral("lstAgentes"))->count(), 2);
        QCOMPARE(again.findChild<QPlainTextEdit *>(QStringLiteral("txtExpostos"))->toPlainText(),
                 QString()); // hazard 2, listed first, has no entry
    }

    // What a laudo lacks before it leaves the program, each on its line, in
    // the window's reading order.
    void missingInLaudo_data()
    {
        using catalogue::Conclusion;
        using catalogue::Profession;
        QTest::addColumn<store::LaudoRecord>("laudo");
        QTest::addColumn<QStringList>("missing");
        const store::LaudoRecord complete = testing::filledLaudo();
        QTest::newRow("complete") << complete << QStringList();

        store::LaudoRecord physician = complete;
        physician.professional.profession = Profession::MedicoTrabalho;
        physician.professional.art.clear();
        QTest::newRow("a physician without an ART") << physician << QStringList();

        store::LaudoRecord engineer = complete;
        engineer.professional.name = QStringLiteral("  ");
        engineer.professional.art.clear();
        QTest::newRow("an engineer without an ART, a blank name")
            << engineer
            << QStringList({QStringLiteral("Nome do responsável técnico"),
                            QStringLiteral("Número da ART")});

        store::LaudoRecord nobody = complete;
        nobody.professional = {};
        QTest::newRow("no professional, no ART asked")
            << nobody
            << QStringList({QStringLiteral("Nome do responsável técnico"),
                            QStringLiteral("Profissão do responsável técnico"),
                            QStringLiteral("Registro profissional")});

        store::LaudoRecord undated = complete;
        undated.inspection.first = QDate();
        undated.inspection.last = QDate();
        QTest::newRow("no inspection day")
            << undated << QStringList({QStringLiteral("Data da avaliação")});

        // Agents 9, 2, 5, 11 and 3, in that order.
        store::LaudoRecord agents = complete;
        agents.agents[1].conclusion.reset();
        agents.agents[3].conclusion = Conclusion::InsalubreGrauMaximo;
        agents.agents[4].conclusion = Conclusion::RequerAvaliacaoQuantitativa;
        QTest::newRow("conclusions: none, a grade not given, pending")
            << agents
            << QStringList({QStringLiteral("Conclusão do agente 2"),
                            QStringLiteral("Conclusão do agente 11: grau não previsto em NR-16, "
                                           "Anexos 1 e 2"),
                            QStringLiteral("Conclusão do agente 3 (pendente)")});

        store::LaudoRecord everything = agents;
        everything.professional = {};
        everything.professional.profession = Profession::EngenheiroSeguranca;
        everything.inspection = {};
        QTest::newRow("everything")
            << everything
            << QStringList({QStringLiteral("Nome do responsável técnico"),
                            QStringLiteral("Registro profissional"),
                            QStringLiteral("Número da ART"), QStringLiteral("Data da avaliação"),
                            QStringLiteral("Conclusão do agente 2"),
                            QStringLiteral("Conclusão do agente 11: grau não previsto em NR-16, "
                                           "Anexos 1 e 2"),
                            QStringLiteral("Conclusão do agente 3 (pendente)")});
    }

    void missingInLaudo()
    {
        QFETCH(store::LaudoRecord, laudo);
        QFETCH(QStringList, missing);
        QCOMPARE(laudo::missingInLaudo(laudo), missing);
    }

    void refusedBoxSavesNothing_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("message");
        QTest::newRow("CNPJ") << QByteArray("txtCnpj") << QStringLiteral("11.222.333/0001-82") << 0
                              << QStringLiteral(
                                     "CNPJ: Os dígitos verificadores do CNPJ não conferem.");
        QTest::newRow("CEP") << QByteArray("txtCep") << QStringLiteral("1305-750") << 0
                             << QStringLiteral("CEP: O CEP deve ter 8 dígitos, como 01310-100.");
        QTest::newRow("CNAE") << QByteArray("txtCnae") << QStringLiteral("9999-9/99") << 0
                              << QStringLiteral("CNAE principal: Nenhuma subclasse da CNAE 2.3 "
                                                "tem este código.");
        QTest::newRow("registration")
            << QByteArray("txtRegistro") << QStringLiteral("CRQ-SP 123") << 1
            << QStringLiteral(
                   "Registro profissional: O conselho do registro deve ser CREA ou CRM.");
        QTest::newRow("ART") << QByteArray("txtArt") << QStringLiteral("12A") << 1
                             << QStringLiteral("ART nº: O número da ART deve ter só dígitos.");
        QTest::newRow("CPF, a wrong last digit")
            << QByteArray("txtCpf") << QStringLiteral("529.982.247-24") << 1
            << QStringLiteral("CPF (opcional): Os dígitos verificadores do CPF não conferem.");
        QTest::newRow("CPF, all digits equal")
            << QByteArray("txtCpf") << QStringLiteral("111.111.111-11") << 1
            << QStringLiteral("CPF (opcional): O CPF não pode ter todos os dígitos iguais.");
        QTest::newRow("CPF, 10 digits")
            << QByteArray("txtCpf") << QStringLiteral("5299822472") << 1
            << QStringLiteral("CPF (opcional): O CPF deve ter 11 dígitos, como 529.982.247-25.");
        QTest::newRow("a day that does not exist")
            << QByteArray("txtDataInicio") << QStringLiteral("31/02/2026") << 2
            << QStringLiteral("Data da avaliação: o dia 31/02/2026 não existe no calendário.");
        QTest::newRow("a day written otherwise")
            << QByteArray("txtDataFim") << QStringLiteral("5 de novembro") << 2
            << QStringLiteral("Último dia: escreva o dia como dd/mm/aaaa, por exemplo "
                              "05/11/2026.");
    }

    // One box, named with what is wrong; the keyboard is put there; nothing
    // is stored and the window stays open.
    void refusedBoxSavesNothing()
    {
        QFETCH(QByteArray, box);
        QFETCH(QString, typed);
        QFETCH(int, tab);
        QFETCH(QString, message);
        const LaudoForm l;
        l.set("txtBairro", QStringLiteral("Centro"));
        l.set(box.constData(), typed);
        l.get<QTabWidget>("tabLaudo")->setCurrentIndex(3);
        testing::MessageBoxAnswerer answer;
        l.click("cmdSalvar");
        QVERIFY(answer.shown);
        QCOMPARE(answer.icon, QMessageBox::Warning);
        QCOMPARE(answer.text, message);
        QVERIFY(l.form->isVisible());
        QCOMPARE(l.get<QTabWidget>("tabLaudo")->currentIndex(), tab);
        QCOMPARE(l.form->focusWidget(), l.get(box.constData()));
        QCOMPARE(l.stored(), store::LaudoRecord{});
    }

    void cancelSavesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Escape") << true;
    }

    void cancelSavesNothing()
    {
        QFETCH(bool, escape);
        const LaudoForm l;
        l.set("txtBairro", QStringLiteral("Centro"));
        l.set("txtNome", QStringLiteral("Ana"));
        if (escape)
            QTest::keyClick(l.get("txtBairro"), Qt::Key_Escape);
        else
            l.click("cmdCancelar");
        QVERIFY(!l.form->isVisible());
        QCOMPARE(l.form->result(), int(QDialog::Rejected));
        QCOMPARE(l.stored(), store::LaudoRecord{});
        QVERIFY(!ui::programSettings()->contains(QStringLiteral("Laudo/responsavel/nome")));
    }

    // Enter saves, except in a box of several lines, where it breaks the
    // line; on the agents' tab too, whose "Limpar agente" comes first.
    void enterSavesOutsideTextsOfSeveralLines()
    {
        const LaudoForm l([](const AssessmentFixture &f) { answerSim(f, 1); });
        l.get<QTabWidget>("tabLaudo")->setCurrentIndex(2);
        l.click("cmdIncluirGrupo");
        auto *activities = l.get<QPlainTextEdit>("txtAtividades");
        activities->setFocus();
        QTest::keyClicks(activities, QStringLiteral("Solda"));
        QTest::keyClick(activities, Qt::Key_Return);
        QTest::keyClicks(activities, QStringLiteral("Pintura"));
        QVERIFY(l.form->isVisible());
        l.get<QTabWidget>("tabLaudo")->setCurrentIndex(3);
        l.set("txtFontes", QStringLiteral("Compressor"));
        l.get("lstAgentes")->setFocus();
        QTest::keyClick(l.get("lstAgentes"), Qt::Key_Return);
        QVERIFY(!l.form->isVisible());
        const store::LaudoRecord stored = l.stored();
        QCOMPARE(stored.groups.size(), size_t(1));
        QCOMPARE(stored.groups.front().activities, QStringLiteral("Solda\nPintura"));
        QCOMPARE(stored.agents.size(), size_t(1));
        QCOMPARE(stored.agents.front().sources, QStringLiteral("Compressor"));
    }

    void controlTabTurnsTheTabs()
    {
        const LaudoForm l;
        auto *tabs = l.get<QTabWidget>("tabLaudo");
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        QCOMPARE(texts,
                 QStringList({QStringLiteral("Empresa"), QStringLiteral("Responsável técnico"),
                              QStringLiteral("Avaliação"), QStringLiteral("Agentes")}));
        tabs->setCurrentIndex(2);
        l.click("cmdIncluirGrupo");
        l.get("txtAtividades")->setFocus();
        QTest::keyClick(l.get("txtAtividades"), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 3);
    }

    // The agents choose their exposed groups from "Avaliação": a group
    // renamed is renamed there, a group removed is no longer exposed, and the
    // groups that stay keep their ids.
    void agentsChooseFromTheGroups()
    {
        const LaudoForm l([](const AssessmentFixture &f) {
            answerSim(f, 1);
            answerSim(f, 9);
        });
        l.get<QTabWidget>("tabLaudo")->setCurrentIndex(2);
        l.addGroup(QStringLiteral("Prensas"), QStringLiteral("Prensista"));
        l.addGroup(QStringLiteral("Pintura"), QStringLiteral("Pintor"));
        l.addGroup(QString(), QString());
        QCOMPARE(l.items("lstGrupos"),
                 QStringList({QStringLiteral("Prensas - Prensista"),
                              QStringLiteral("Pintura - Pintor"), QStringLiteral("Grupo 3")}));
        l.set("txtFuncao", QStringLiteral("Almoxarife"));
        l.chooseAgent(1);
        QCOMPARE(l.items("lstGruposExpostos"),
                 QStringList({QStringLiteral("Prensas - Prensista"),
                              QStringLiteral("Pintura - Pintor"), QStringLiteral("Almoxarife")}));
        l.check("lstGruposExpostos", 1);
        l.check("lstGruposExpostos", 2);
        l.chooseAgent(9);
        l.check("lstGruposExpostos", 1);

        l.get<QListWidget>("lstGrupos")->setCurrentRow(1);
        l.click("cmdExcluirGrupo");
        QCOMPARE(l.items("lstGrupos"), QStringList({QStringLiteral("Prensas - Prensista"),
                                                    QStringLiteral("Almoxarife")}));
        QCOMPARE(l.get<QLineEdit>("txtFuncao")->text(), QStringLiteral("Almoxarife"));
        QCOMPARE(l.items("lstGruposExpostos"), QStringList({QStringLiteral("Prensas - Prensista"),
                                                            QStringLiteral("Almoxarife")}));
        l.chooseAgent(1);
        QCOMPARE(l.items("lstGruposExpostos"), QStringList({QStringLiteral("Prensas - Prensista"),
                                                            QStringLiteral("[x] Almoxarife")}));
        l.click("cmdSalvar");
        QVERIFY(!l.form->isVisible());
        const store::LaudoRecord stored = l.stored();
        QCOMPARE(stored.groups.size(), size_t(2));
        QCOMPARE(stored.groups[0].id, 1);
        QCOMPARE(stored.groups[1].id, 3);
        QCOMPARE(stored.groups[1].function, QStringLiteral("Almoxarife"));
        QCOMPARE(stored.agents.size(), size_t(1));
        QCOMPARE(stored.agents[0].hazard, 1);
        QCOMPARE(stored.agents[0].exposedGroups, std::vector<int>{3});
    }

    // A stored laudo opens with every agent's groups checked, the first
    // agent's too, and saved untouched it stays as it was.
    void storedGroupsShowAndStay()
    {
        store::LaudoRecord stored;
        stored.groups = {{1, QStringLiteral("Prensas"), QStringLiteral("Prensista"), 3, {}},
                         {2, QStringLiteral("Pintura"), QStringLiteral("Pintor"), 1, {}}};
        store::LaudoAgent noise;
        noise.hazard = 1;
        noise.exposedGroups = {1, 2};
        store::LaudoAgent chemicals;
        chemicals.hazard = 9;
        chemicals.exposedGroups = {2};
        chemicals.routes = 3;
        stored.agents = {noise, chemicals};
        const LaudoForm l([&stored](const AssessmentFixture &f) {
            QVERIFY(store::saveLaudo(*f.database(), stored));
        });
        QCOMPARE(l.items("lstGruposExpostos"),
                 QStringList({QStringLiteral("[x] Prensas - Prensista"),
                              QStringLiteral("[x] Pintura - Pintor")}));
        l.chooseAgent(9);
        QCOMPARE(l.items("lstGruposExpostos"),
                 QStringList({QStringLiteral("Prensas - Prensista"),
                              QStringLiteral("[x] Pintura - Pintor")}));
        l.click("cmdSalvar");
        QVERIFY(!l.form->isVisible());
        QCOMPARE(l.stored(), stored);
    }

    void routesForChemicalAndBiologicalAgentsOnly_data()
    {
        QTest::addColumn<int>("hazard");
        QTest::addColumn<bool>("routes");
        QTest::newRow("1 noise") << 1 << false;
        QTest::newRow("6 vibration") << 6 << false;
        QTest::newRow("9 chemical agents") << 9 << true;
        QTest::newRow("10 biological agents") << 10 << true;
        QTest::newRow("11 flammables") << 11 << false;
    }

    void routesForChemicalAndBiologicalAgentsOnly()
    {
        QFETCH(int, hazard);
        QFETCH(bool, routes);
        const LaudoForm l([hazard](const AssessmentFixture &f) { answerSim(f, hazard); });
        l.get<QTabWidget>("tabLaudo")->setCurrentIndex(3);
        for (const char *box : {"chkRespiratoria", "chkCutanea", "chkDigestiva"})
            QCOMPARE(l.get(box)->isVisible(), routes);
        QCOMPARE(l.get("lblViaNaoSeAplica")->isVisible(), !routes);
        if (!routes)
            return;
        l.get<QCheckBox>("chkRespiratoria")->setChecked(true);
        l.get<QCheckBox>("chkDigestiva")->setChecked(true);
        l.click("cmdSalvar");
        QCOMPARE(l.stored().agents.size(), size_t(1));
        QCOMPARE(l.stored().agents[0].routes, 5);
    }

    // Saved once, the professional is proposed for a file without one; a
    // file with its own keeps it.
    void professionalProposedForANewFile()
    {
        {
            const LaudoForm first;
            first.set("txtNome", QStringLiteral("Márcia Souza"));
            first.choose("cboProfissao", static_cast<int>(catalogue::Profession::MedicoTrabalho));
            first.set("txtRegistro", QStringLiteral("CRM-RJ 52123456"));
            first.click("cmdSalvar");
            QVERIFY(!first.form->isVisible());
        }
        const LaudoForm fresh;
        QCOMPARE(fresh.get<QLineEdit>("txtNome")->text(), QStringLiteral("Márcia Souza"));
        QCOMPARE(fresh.get<QComboBox>("cboProfissao")->currentData().toInt(),
                 static_cast<int>(catalogue::Profession::MedicoTrabalho));
        QCOMPARE(fresh.get<QLineEdit>("txtRegistro")->text(), QStringLiteral("CRM-RJ 52123456"));

        const LaudoForm own([](const AssessmentFixture &f) {
            store::LaudoRecord laudo;
            laudo.professional.name = QStringLiteral("Pedro");
            QVERIFY(store::saveLaudo(*f.database(), laudo));
        });
        QCOMPARE(own.get<QLineEdit>("txtNome")->text(), QStringLiteral("Pedro"));
        QCOMPARE(own.get<QLineEdit>("txtRegistro")->text(), QString());
    }

    // Answered "Sim", graded above 0, or with an entry stored already; a
    // "Não" without a grade is not listed.
    void listsTheAgentsFound()
    {
        const LaudoForm l([](const AssessmentFixture &f) {
            answerSim(f, 4);
            f.setAnswer(2, 2);
            f.setAnswer(catalogue::detailKey(catalogue::hazard(7), 1), 3);
            store::LaudoRecord laudo;
            store::LaudoAgent agent;
            agent.hazard = 13;
            agent.sources = QStringLiteral("Subestação");
            laudo.agents = {agent};
            QVERIFY(store::saveLaudo(*f.database(), laudo));
        });
        QCOMPARE(l.listed(), QStringList({hazardItem(4), hazardItem(7), hazardItem(13)}));
        l.chooseAgent(13);
        QCOMPARE(l.get<QPlainTextEdit>("txtFontes")->toPlainText(), QStringLiteral("Subestação"));
        // "Limpar agente" empties the entry, which is then not stored.
        l.click("cmdLimparAgente");
        QCOMPARE(l.get<QPlainTextEdit>("txtFontes")->toPlainText(), QString());
        l.click("cmdSalvar");
        QCOMPARE(l.stored().agents, std::vector<store::LaudoAgent>{});
    }

    void conclusionsOfferedPerHazard_data()
    {
        QTest::addColumn<int>("hazard");
        QTest::addColumn<QStringList>("offered");
        const QString pending = QStringLiteral("Pendente: requer avaliação quantitativa");
        QTest::newRow("noise") << 1
                               << QStringList{QString(), QStringLiteral("Não caracterizada"),
                                              QStringLiteral("Insalubre, grau médio (20 %)"),
                                              pending};
        QTest::newRow("biological agents")
            << 10
            << QStringList{QString(), QStringLiteral("Não caracterizada"),
                           QStringLiteral("Insalubre, grau médio (20 %)"),
                           QStringLiteral("Insalubre, grau máximo (40 %)"), pending};
        QTest::newRow("periculosidade")
            << 11
            << QStringList{QString(), QStringLiteral("Não caracterizada"),
                           QStringLiteral("Periculosa (30 %)"), pending};
    }

    void conclusionsOfferedPerHazard()
    {
        QFETCH(int, hazard);
        QFETCH(QStringList, offered);
        const LaudoForm l([hazard](const AssessmentFixture &f) { answerSim(f, hazard); });
        auto *box = l.get<QComboBox>("cboConclusao");
        QCOMPARE(itemTexts(box), offered);
        // Never concluded by the program.
        QCOMPARE(box->currentIndex(), 0);
    }

    // A file of an earlier version may hold a grade that the annex does not
    // give (máximo for noise): it is shown as such and kept, saving asks for a
    // choice and stores nothing, and once one is chosen it is saved.
    void gradeNotGivenByTheAnnexAsksForAChoice()
    {
        store::LaudoRecord earlier;
        earlier.agents = {{1,
                           QStringLiteral("Prensas"),
                           {},
                           {},
                           {},
                           {},
                           catalogue::Conclusion::InsalubreGrauMaximo,
                           {},
                           {},
                           0,
                           0}};
        const LaudoForm l([&earlier](const AssessmentFixture &f) {
            answerSim(f, 1);
            answerSim(f, 2);
            QVERIFY(store::saveLaudo(*f.database(), earlier));
        });
        l.chooseAgent(1);
        auto *box = l.get<QComboBox>("cboConclusao");
        QCOMPARE(box->currentText(),
                 QStringLiteral("Insalubre, grau máximo (40 %) — não prevista em NR-15, "
                                "Anexos 1 e 2"));
        l.chooseAgent(2);
        l.get<QTabWidget>("tabLaudo")->setCurrentIndex(0);
        testing::MessageBoxAnswerer answer;
        l.click("cmdSalvar");
        QVERIFY(answer.shown);
        QCOMPARE(answer.icon, QMessageBox::Warning);
        QCOMPARE(answer.text,
                 QStringLiteral("Conclusão: o agente 1 tem “Insalubre, grau máximo (40 %)”, que "
                                "NR-15, Anexos 1 e 2 não prevê; escolha uma conclusão da lista."));
        QVERIFY(l.form->isVisible());
        QCOMPARE(l.get<QTabWidget>("tabLaudo")->currentIndex(), 3);
        QCOMPARE(l.get<QListWidget>("lstAgentes")->currentRow(), 0);
        QCOMPARE(l.form->focusWidget(), static_cast<QWidget *>(box));
        QCOMPARE(l.stored(), earlier);

        l.choose("cboConclusao", static_cast<int>(catalogue::Conclusion::InsalubreGrauMedio));
        l.click("cmdSalvar");
        QVERIFY(!l.form->isVisible());
        earlier.agents.front().conclusion = catalogue::Conclusion::InsalubreGrauMedio;
        QCOMPARE(l.stored(), earlier);
    }

    // By code or by words, the popup offers subclasses; the one chosen puts
    // its code in the box, and its name and grau de risco beside it.
    void cnaeCompletesAsTyped()
    {
        const LaudoForm l;
        auto *cnae = l.get<QLineEdit>("txtCnae");
        cnae->setFocus();
        QTest::keyClicks(cnae, QStringLiteral("acucar"));
        QCompleter *completer = cnae->completer();
        QVERIFY(completer->popup()->isVisible());
        QAbstractItemModel *offered = completer->completionModel();
        QVERIFY(offered->rowCount() > 0);
        for (int row = 0; row < offered->rowCount(); ++row)
            QVERIFY(offered->index(row, 0).data().toString().contains(QStringLiteral("çúcar")));
        const QString first = offered->index(0, 0).data().toString();
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QCOMPARE(cnae->text(), first.section(QLatin1Char(' '), 0, 0));
        QVERIFY(
            l.get<QLabel>("lblCnaeDescricao")->text().contains(QStringLiteral("grau de risco")));
        QVERIFY(l.form->isVisible()); // the Enter chose, it did not save
    }

    // A laudo that cannot be read is told once; the report goes on without it.
    void showResultsGoesOnWithoutAnUnreadableLaudo()
    {
        AssessmentFixture f;
        f.exec("CREATE TABLE Laudo (Outro TEXT)");
        const OnePrinter printers;
        report::CurrentPrinter current;
        QStringList drawn;
        testing::ModalAnswers answers;
        answers.answer(QStringLiteral("frmResultados"), [](QWidget *resultsWindow) {
            resultsWindow->findChild<QAbstractButton *>(QStringLiteral("cmdPrinter"))->click();
            resultsWindow->close();
        });
        results::showResults(nullptr, f.database(), printers, current, [&drawn](const QString &) {
            return std::make_unique<TextsPage>(&drawn);
        });
        QCOMPARE(answers.boxes().size(), 1);
        QCOMPARE(answers.names().last(), QStringLiteral("frmResultados"));
        QVERIFY(!drawn.isEmpty());
    }

    void artAskedOfEngineersOnly()
    {
        const LaudoForm l;
        l.choose("cboProfissao", static_cast<int>(catalogue::Profession::EngenheiroSeguranca));
        l.set("txtArt", QStringLiteral("123"));
        QVERIFY(l.get("txtArt")->isEnabled());
        l.choose("cboProfissao", static_cast<int>(catalogue::Profession::MedicoTrabalho));
        QVERIFY(!l.get("txtArt")->isEnabled());
        QCOMPARE(l.get<QLineEdit>("txtArt")->text(), QString());
        l.choose("cboProfissao", static_cast<int>(catalogue::Profession::EngenheiroSeguranca));
        QVERIFY(l.get("txtArt")->isEnabled());
    }

    // Each box is named by its caption, whose letter takes the keyboard there.
    void captionsNameTheirBoxes()
    {
        const LaudoForm l;
        for (QLabel *label : l.form->findChildren<QLabel *>()) {
            QWidget *box = label->buddy();
            if (box == nullptr)
                continue;
            QVERIFY2(label->text().contains(QLatin1Char('&')), qPrintable(label->text()));
            QVERIFY(!box->accessibleName().isEmpty());
            QVERIFY(label->text().remove(QLatin1Char('&')).startsWith(box->accessibleName()));
        }
        QTest::keyClick(l.form.get(), Qt::Key_E, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), l.get("txtCep"));
    }

    void menuItemOpensTheWindow()
    {
        AssessmentFixture f;
        app::ProgramState state{QFile::encodeName(f.folder()), {}, 0};
        const std::unique_ptr<app::Menu> menu = app::Menu::start(state);
        QVERIFY(menu);
        QStringList texts;
        for (QAction *action : menu->menuBar()->actions())
            texts << action->text();
        QCOMPARE(texts.indexOf(QStringLiteral("&Laudo")),
                 texts.indexOf(QStringLiteral("&Questionário")) + 1);
        testing::SeenWindow opened;
        QString title;
        testing::ModalWatcher watcher([&](QWidget *window) {
            opened = testing::seeWindow(window);
            title = window->windowTitle();
            window->close();
        });
        menu->findChild<QAction *>(QStringLiteral("mnuLaudo"))->trigger();
        QCOMPARE(opened.name, QStringLiteral("frmLaudo"));
        QCOMPARE(title, QStringLiteral("Dados do laudo"));
        QVERIFY(opened.shownModallyThenUnloaded());
    }

    // Saved from the results window, the laudo is in the report at once.
    void resultsButtonOpensTheWindowAndTheReportCarriesIt()
    {
        AssessmentFixture f;
        const OnePrinter printers;
        report::CurrentPrinter current;
        QStringList drawn;
        results::frmResultados window(f.database(), printers, current, [&drawn](const QString &) {
            return std::make_unique<TextsPage>(&drawn);
        });
        QVERIFY(window.Form_Load());
        window.show();
        testing::ModalAnswers answers;
        answers.answer(QStringLiteral("frmLaudo"), [](QWidget *laudoWindow) {
            laudoWindow->findChild<QLineEdit *>(QStringLiteral("txtCnpj"))
                ->setText(QStringLiteral("11222333000181"));
            laudoWindow->findChild<QAbstractButton *>(QStringLiteral("cmdSalvar"))->click();
        });
        auto *cmdLaudo = window.findChild<QAbstractButton *>(QStringLiteral("cmdLaudo"));
        QCOMPARE(cmdLaudo->text(), QStringLiteral("Dados do &laudo..."));
        QTest::mouseClick(cmdLaudo, Qt::LeftButton);
        QCOMPARE(answers.names(), QStringList({QStringLiteral("frmLaudo")}));
        QCOMPARE(store::readLaudo(*f.database())->company.cnpj,
                 QStringLiteral("11.222.333/0001-81"));
        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("cmdPrinter")),
                          Qt::LeftButton);
        QVERIFY(anyContains(drawn, QStringLiteral("11.222.333/0001-81")));
    }

    // Opened as the program opens it, the results window prints the stored laudo.
    void showResultsReadsTheLaudo()
    {
        AssessmentFixture f;
        QVERIFY(store::saveLaudo(*f.database(), testing::filledLaudo()));
        const OnePrinter printers;
        report::CurrentPrinter current;
        QStringList drawn;
        testing::ModalAnswers answers;
        answers.answer(QStringLiteral("frmResultados"), [](QWidget *resultsWindow) {
            resultsWindow->findChild<QAbstractButton *>(QStringLiteral("cmdPrinter"))->click();
            resultsWindow->close();
        });
        results::showResults(nullptr, f.database(), printers, current, [&drawn](const QString &) {
            return std::make_unique<TextsPage>(&drawn);
        });
        QCOMPARE(answers.names(), QStringList({QStringLiteral("frmResultados")}));
        QVERIFY(anyContains(drawn, testing::filledLaudo().company.cnpj));
    }
};

QTEST_MAIN(LaudoFormTest)
#include "tst_laudo_form.moc"
