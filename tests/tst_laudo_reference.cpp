// The laudo's reference data and checks in catalogue/: CNAE 2.3 with NR-4's
// grau de risco, completion of a subclass as it is typed, the legal basis of
// each hazard, the conclusions offered, and the checks of typed identifiers.
#include "catalogue/Cnae.h"
#include "catalogue/HazardLegalBasis.h"
#include "catalogue/Identifiers.h"
#include "catalogue/LaudoTerms.h"

#include <QMap>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <string>

Q_DECLARE_METATYPE(catalogue::Checked (*)(std::string_view))

namespace {

using Check = catalogue::Checked (*)(std::string_view);

QString text(const char *utf8)
{
    return utf8 == nullptr ? QString() : QString::fromUtf8(utf8);
}
QString text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QStringList codes(const std::vector<const catalogue::CnaeSubclass *> &subclasses)
{
    QStringList list;
    for (const catalogue::CnaeSubclass *s : subclasses)
        list << text(s->code);
    return list;
}

} // namespace

class LaudoReferenceTest : public QObject {
    Q_OBJECT

private:
    // Rows of a check: what is typed, and either the text shown or the problem told.
    static void addCheckRow(const char *name, Check check, const char *typed, const char *shown,
                            const char *problem = "")
    {
        QTest::newRow(name) << check << QByteArray(typed) << QByteArray(shown)
                            << QByteArray(problem);
    }

private Q_SLOTS:
    void typedIdentifiers_data()
    {
        QTest::addColumn<Check>("check");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<QByteArray>("problem");
        using namespace catalogue;
        const char *digitsWrong = "Os dígitos verificadores do CNPJ não conferem.";
        const char *cnpjLength = "O CNPJ deve ter 14 caracteres.";
        const char *cnpjCharacters = "O CNPJ só pode ter letras, dígitos e a pontuação . / -.";
        const char *cnpjCheckNotDigits =
            "Os dois últimos caracteres do CNPJ, os dígitos verificadores, devem ser dígitos.";
        addCheckRow("CNPJ numeric", checkCnpj, "11.222.333/0001-81", "11.222.333/0001-81");
        addCheckRow("CNPJ numeric, another", checkCnpj, "04.740.714/0001-97", "04.740.714/0001-97");
        addCheckRow("CNPJ digits alone", checkCnpj, "11222333000181", "11.222.333/0001-81");
        addCheckRow("CNPJ with blanks", checkCnpj, " 11 222 333 0001 81 ", "11.222.333/0001-81");
        addCheckRow("CNPJ remainder 1 gives 0 (A is 17)", checkCnpj, "00.000.000/000A-04",
                    "00.000.000/000A-04");
        addCheckRow("CNPJ remainder 0 gives 0", checkCnpj, "00000000001406", "00.000.000/0014-06");
        addCheckRow("CNPJ of the first bank", checkCnpj, "00.000.000/0001-91",
                    "00.000.000/0001-91");
        addCheckRow("CNPJ alphanumeric", checkCnpj, "12.ABC.345/01DE-35", "12.ABC.345/01DE-35");
        addCheckRow("CNPJ alphanumeric, lower case", checkCnpj, "12abc34501de35",
                    "12.ABC.345/01DE-35");
        addCheckRow("CNPJ all letters", checkCnpj, "AB.CDE.FGH/IJKL-80", "AB.CDE.FGH/IJKL-80");
        addCheckRow("CNPJ letters past 9 weights", checkCnpj, "2Z4Y6X8W0V1U19",
                    "2Z.4Y6.X8W/0V1U-19");
        addCheckRow("CNPJ second digit wrong", checkCnpj, "12.ABC.345/01DE-36", "", digitsWrong);
        addCheckRow("CNPJ first digit wrong", checkCnpj, "11.222.333/0001-71", "", digitsWrong);
        addCheckRow("CNPJ digits swapped", checkCnpj, "11.222.333/0001-18", "", digitsWrong);
        addCheckRow("CNPJ zeros and a wrong digit", checkCnpj, "00.000.000/0001-92", "",
                    digitsWrong);
        addCheckRow("CNPJ all zeros", checkCnpj, "00.000.000/0000-00", "",
                    "O CNPJ não pode ser todo de zeros.");
        addCheckRow("CNPJ 13 characters", checkCnpj, "11.222.333/0001-8", "", cnpjLength);
        addCheckRow("CNPJ 15 characters", checkCnpj, "11.222.333/0001-811", "", cnpjLength);
        addCheckRow("CNPJ letter in check digits", checkCnpj, "12.ABC.345/01DE-3A", "",
                    cnpjCheckNotDigits);
        addCheckRow("CNPJ other punctuation", checkCnpj, "11.222.333_0001-81", "", cnpjCharacters);
        addCheckRow("CNPJ accented letter", checkCnpj, "12.ÁBC.345/01DE-35", "", cnpjCharacters);
        addCheckRow("CNPJ empty", checkCnpj, " ./- ", "", "Informe o CNPJ.");

        const char *cepDigits = "O CEP deve ter 8 dígitos, como 01310-100.";
        addCheckRow("CEP with hyphen", checkCep, "01310-100", "01310-100");
        addCheckRow("CEP digits alone", checkCep, " 01310100 ", "01310-100");
        addCheckRow("CEP with point", checkCep, "01.310-100", "01310-100");
        addCheckRow("CEP 7 digits", checkCep, "1310-100", "", cepDigits);
        addCheckRow("CEP 9 digits", checkCep, "01310-1000", "", cepDigits);
        addCheckRow("CEP with a letter", checkCep, "01310-10O", "", cepDigits);
        addCheckRow("CEP empty", checkCep, "", "", "Informe o CEP.");

        const char *ufUnknown =
            "A UF deve ser a sigla de um estado ou do Distrito Federal, como SP.";
        addCheckRow("UF", checkUf, "SP", "SP");
        addCheckRow("UF lower case, blanks", checkUf, " df ", "DF");
        addCheckRow("UF first", checkUf, "ac", "AC");
        addCheckRow("UF last", checkUf, "TO", "TO");
        addCheckRow("UF unknown", checkUf, "XX", "", ufUnknown);
        addCheckRow("UF by name", checkUf, "São Paulo", "", ufUnknown);
        addCheckRow("UF empty", checkUf, " ", "", "Informe a UF.");

        const char *noCouncil = "O conselho do registro deve ser CREA ou CRM.";
        const char *noSeparator =
            "Separe o conselho da UF com um hífen ou um espaço, como em CREA-SP.";
        addCheckRow("CREA", checkProfessionalRegistration, "CREA-SP 5062891440",
                    "CREA-SP 5062891440");
        addCheckRow("CRM lower case", checkProfessionalRegistration, "crm-rj 52123456",
                    "CRM-RJ 52123456");
        addCheckRow("blank between council and UF", checkProfessionalRegistration,
                    " Crea  sp 5062891440 ", "CREA-SP 5062891440");
        addCheckRow("hyphen between blanks", checkProfessionalRegistration, "CRM - DF 1",
                    "CRM-DF 1");
        addCheckRow("punctuation in the number", checkProfessionalRegistration,
                    "CREA-MG 12.345/6-7", "CREA-MG 1234567");
        addCheckRow("12 digits", checkProfessionalRegistration, "CREA-PR 123456789012",
                    "CREA-PR 123456789012");
        addCheckRow("13 digits", checkProfessionalRegistration, "CREA-PR 1234567890123", "",
                    "O número do registro deve ter no máximo 12 dígitos.");
        addCheckRow("other council", checkProfessionalRegistration, "CRO-SP 1234", "", noCouncil);
        addCheckRow("no council", checkProfessionalRegistration, "SP 1234", "", noCouncil);
        addCheckRow("council and UF joined", checkProfessionalRegistration, "CREASP 1234", "",
                    noCouncil);
        addCheckRow("two hyphens", checkProfessionalRegistration, "CREA--SP 1234", "", noSeparator);
        addCheckRow("slash between council and UF", checkProfessionalRegistration, "CREA/SP 1234",
                    "", noSeparator);
        addCheckRow("unknown UF", checkProfessionalRegistration, "CREA-XY 1234", "",
                    "A UF do registro deve ser a sigla de um estado ou do Distrito Federal, como "
                    "SP.");
        addCheckRow("no number", checkProfessionalRegistration, "CREA-SP ", "",
                    "Falta o número do registro, depois da UF.");
        addCheckRow("letter in the number", checkProfessionalRegistration, "CRM-SP 12A4", "",
                    "O número do registro deve ter só dígitos.");
        addCheckRow("registration empty", checkProfessionalRegistration, "", "",
                    "Informe o registro profissional, como CREA-SP 5062891440.");

        addCheckRow("ART", checkArtNumber, "2820230123456", "2820230123456");
        addCheckRow("ART with punctuation", checkArtNumber, " 28.2023/0123-456 ", "2820230123456");
        addCheckRow("ART 20 digits", checkArtNumber, "12345678901234567890",
                    "12345678901234567890");
        addCheckRow("ART 21 digits", checkArtNumber, "123456789012345678901", "",
                    "O número da ART deve ter no máximo 20 dígitos.");
        addCheckRow("ART with letters", checkArtNumber, "ART 123", "",
                    "O número da ART deve ter só dígitos.");
        addCheckRow("ART empty", checkArtNumber, " - ", "", "Informe o número da ART.");

        const char *cpfDigits = "O CPF deve ter 11 dígitos, como 529.982.247-25.";
        const char *cpfWrong = "Os dígitos verificadores do CPF não conferem.";
        const char *cpfSame = "O CPF não pode ter todos os dígitos iguais.";
        addCheckRow("CPF", checkCpf, "529.982.247-25", "529.982.247-25");
        addCheckRow("CPF digits alone", checkCpf, "52998224725", "529.982.247-25");
        addCheckRow("CPF with blanks", checkCpf, " 529 982 247 25 ", "529.982.247-25");
        addCheckRow("CPF first remainder 1 gives 0", checkCpf, "12345678909", "123.456.789-09");
        addCheckRow("CPF both remainders below 2", checkCpf, "987.654.321-00", "987.654.321-00");
        addCheckRow("CPF last digit wrong", checkCpf, "529.982.247-24", "", cpfWrong);
        addCheckRow("CPF first digit wrong", checkCpf, "529.982.247-35", "", cpfWrong);
        addCheckRow("CPF digits swapped", checkCpf, "529.982.247-52", "", cpfWrong);
        addCheckRow("CPF all digits equal", checkCpf, "111.111.111-11", "", cpfSame);
        addCheckRow("CPF all zeros", checkCpf, "00000000000", "", cpfSame);
        addCheckRow("CPF 10 digits", checkCpf, "5299822472", "", cpfDigits);
        addCheckRow("CPF 12 digits", checkCpf, "529.982.247-255", "", cpfDigits);
        addCheckRow("CPF with a letter", checkCpf, "529.982.247-2A", "", cpfDigits);
        addCheckRow("CPF other punctuation", checkCpf, "529/982/247-25", "", cpfDigits);
        addCheckRow("CPF empty", checkCpf, " .- ", "", "Informe o CPF.");
    }

    void typedIdentifiers()
    {
        QFETCH(Check, check);
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, shown);
        QFETCH(QByteArray, problem);
        const catalogue::Checked checked = check(typed.toStdString());
        QCOMPARE(text(checked.problem), QString::fromUtf8(problem));
        QCOMPARE(text(checked.text), QString::fromUtf8(shown));
        QCOMPARE(checked.ok(), problem.isEmpty());
    }

    void ufsAreTheTwentySevenInOrder()
    {
        const auto ufs = catalogue::ufs();
        QCOMPARE(ufs.size(), 27U);
        QVERIFY(std::ranges::is_sorted(ufs, [](const catalogue::Uf &a, const catalogue::Uf &b) {
            return std::string_view(a.code) < std::string_view(b.code);
        }));
        QVERIFY(std::ranges::adjacent_find(ufs, [](const auto &a, const auto &b) {
                    return std::string_view(a.code) == std::string_view(b.code);
                }) == ufs.end());
        QCOMPARE(text(catalogue::findUf("DF")->name), QStringLiteral("Distrito Federal"));
        QCOMPARE(text(catalogue::findUf("sp")->name), QStringLiteral("São Paulo"));
        QCOMPARE(catalogue::findUf("GB"), nullptr);
    }

    void everySubclassHasAGrauDeRisco()
    {
        QCOMPARE(catalogue::cnaeSubclasses().size(), 1332U);
        QCOMPARE(catalogue::cnaeClasses().size(), 673U);
        QMap<int, int> classesByGrau;
        for (const catalogue::CnaeClass &c : catalogue::cnaeClasses())
            ++classesByGrau[c.grauDeRisco];
        QCOMPARE(classesByGrau, (QMap<int, int>{{1, 122}, {2, 138}, {3, 360}, {4, 53}}));
        for (const catalogue::CnaeSubclass &s : catalogue::cnaeSubclasses()) {
            const int grau = catalogue::grauDeRisco(s);
            QVERIFY2(grau >= 1 && grau <= 4, s.code);
            // The class written in the subclass's row is the one its code names.
            QCOMPARE(text(catalogue::formatCnaeSubclass(s.digits)), text(s.code));
            QCOMPARE(QByteArray(s.digits).first(5),
                     QByteArray(s.cnaeClass->code).replace('.', "").replace('-', ""));
        }
    }

    void subclassLookedUp_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QString>("code"); // empty: none
        QTest::addColumn<QString>("classCode");
        QTest::addColumn<int>("grau");
        QTest::addColumn<QString>("name");
        const QString hipermercados = QStringLiteral(
            "Comércio varejista de mercadorias em geral, com predominância de produtos "
            "alimentícios - hipermercados");
        QTest::newRow("seven digits") << QByteArray("4711301") << QStringLiteral("4711-3/01")
                                      << QStringLiteral("47.11-3") << 2 << hipermercados;
        QTest::newRow("punctuated") << QByteArray(" 4711-3/01 ") << QStringLiteral("4711-3/01")
                                    << QStringLiteral("47.11-3") << 2 << hipermercados;
        QTest::newRow("first") << QByteArray("0111-3/01") << QStringLiteral("0111-3/01")
                               << QStringLiteral("01.11-3") << 3
                               << QStringLiteral("Cultivo de arroz");
        QTest::newRow("last, from Receita Federal")
            << QByteArray("9900800") << QStringLiteral("9900-8/00") << QStringLiteral("99.00-8")
            << 1
            << QStringLiteral("Organismos internacionais e outras instituições extraterritoriais");
        QTest::newRow("a name with a semicolon")
            << QByteArray("3520-4/01") << QStringLiteral("3520-4/01") << QStringLiteral("35.20-4")
            << 3 << QStringLiteral("Produção de gás; processamento de gás natural");
        QTest::newRow("no such subclass")
            << QByteArray("4711-3/09") << QString() << QString() << 0 << QString();
        QTest::newRow("six digits")
            << QByteArray("471130") << QString() << QString() << 0 << QString();
        QTest::newRow("punctuation misplaced")
            << QByteArray("4711-301") << QString() << QString() << 0 << QString();
        QTest::newRow("class code")
            << QByteArray("47.11-3") << QString() << QString() << 0 << QString();
    }

    void subclassLookedUp()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QString, code);
        const catalogue::CnaeSubclass *s = catalogue::findCnaeSubclass(typed.toStdString());
        QCOMPARE(s == nullptr ? QString() : text(s->code), code);
        if (s == nullptr)
            return;
        QTEST(text(s->cnaeClass->code), "classCode");
        QTEST(catalogue::grauDeRisco(*s), "grau");
        QTEST(text(s->name), "name");
    }

    void subclassesOwnGrauComesFirst()
    {
        const catalogue::CnaeClass cnaeClass{"47.11-3", "", 2};
        catalogue::CnaeSubclass subclass{"4711-3/01", "4711301", "", &cnaeClass, 0};
        QCOMPARE(catalogue::grauDeRisco(subclass), 2);
        subclass.ownGrauDeRisco = 4;
        QCOMPARE(catalogue::grauDeRisco(subclass), 4);
    }

    void codeFormatted_data()
    {
        QTest::addColumn<QByteArray>("digits");
        QTest::addColumn<QString>("code");
        QTest::newRow("seven digits") << QByteArray("0111301") << QStringLiteral("0111-3/01");
        QTest::newRow("six") << QByteArray("011130") << QString();
        QTest::newRow("a letter") << QByteArray("01113O1") << QString();
        QTest::newRow("already punctuated") << QByteArray("0111-3/01") << QString();
    }

    void codeFormatted()
    {
        QFETCH(QByteArray, digits);
        QTEST(text(catalogue::formatCnaeSubclass(digits.toStdString())), "code");
    }

    void completion_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("codes");
        const QStringList acucar{QStringLiteral("0113-0/00"), QStringLiteral("1071-6/00"),
                                 QStringLiteral("1072-4/01"), QStringLiteral("1072-4/02"),
                                 QStringLiteral("1111-9/01"), QStringLiteral("4637-1/02")};
        const QStringList cereais{QStringLiteral("0111-3/01"), QStringLiteral("0111-3/02"),
                                  QStringLiteral("0111-3/03"), QStringLiteral("0111-3/99")};
        QTest::newRow("code start") << QByteArray("0111") << 10 << cereais;
        QTest::newRow("code start, limited") << QByteArray("0111") << 3 << cereais.first(3);
        QTest::newRow("class typed") << QByteArray("01.11-3") << 10 << cereais;
        QTest::newRow("subclass typed")
            << QByteArray("0111-3/9") << 10 << QStringList{QStringLiteral("0111-3/99")};
        QTest::newRow("first digit")
            << QByteArray(" 9") << 3
            << QStringList{QStringLiteral("9001-9/01"), QStringLiteral("9001-9/02"),
                           QStringLiteral("9001-9/03")};
        QTest::newRow("no such code") << QByteArray("999") << 10 << QStringList();
        QTest::newRow("longer than a code") << QByteArray("01113011") << 10 << QStringList();
        QTest::newRow("unaccented word") << QByteArray("acucar") << 10 << acucar;
        QTest::newRow("accented word") << QByteArray("açúcar") << 10 << acucar;
        QTest::newRow("words, limited") << QByteArray("acucar") << 2 << acucar.first(2);
        QTest::newRow("upper case") << QByteArray("AÇÚCAR") << 10 << acucar;
        QTest::newRow("every word")
            << QByteArray("manutencao ELÉTRICA") << 10
            << QStringList{QStringLiteral("3314-7/01"), QStringLiteral("4221-9/03"),
                           QStringLiteral("4321-5/00"), QStringLiteral("4520-0/03")};
        QTest::newRow("start of a word")
            << QByteArray("hiper") << 10 << QStringList{QStringLiteral("4711-3/01")};
        QTest::newRow("code and word")
            << QByteArray("0111 arroz") << 10 << QStringList{QStringLiteral("0111-3/01")};
        QTest::newRow("inside a word") << QByteArray("rroz") << 10 << QStringList();
        QTest::newRow("words apart") << QByteArray("arroz trigo") << 10 << QStringList();
        QTest::newRow("nothing typed") << QByteArray("  ") << 10 << QStringList();
        QTest::newRow("punctuation only") << QByteArray("-/.") << 10 << QStringList();
        QTest::newRow("no limit") << QByteArray("arroz") << 0 << QStringList();
    }

    void completion()
    {
        QFETCH(QByteArray, typed);
        QFETCH(int, limit);
        QTEST(codes(catalogue::completeCnaeSubclass(typed.toStdString(),
                                                    static_cast<std::size_t>(limit))),
              "codes");
    }

    void legalBasis_data()
    {
        QTest::addColumn<int>("hazard");
        QTest::addColumn<QString>("legalBasis");
        QTest::addColumn<QString>("esocialFirst");
        QTest::addColumn<QString>("esocialLast");
        QTest::addColumn<bool>("perAgent");
        QTest::addColumn<QString>("agentName");
        QTest::newRow("noise") << 1 << QStringLiteral("NR-15, Anexos 1 e 2")
                               << QStringLiteral("02.01.001") << QStringLiteral("02.01.001")
                               << false << QStringLiteral("Ruído contínuo ou intermitente");
        QTest::newRow("heat") << 2 << QStringLiteral("NR-15, Anexo 3")
                              << QStringLiteral("02.01.014") << QStringLiteral("02.01.014") << false
                              << QStringLiteral("Calor");
        QTest::newRow("hyperbaric")
            << 3 << QStringLiteral("NR-15, Anexo 6") << QStringLiteral("02.01.015")
            << QStringLiteral("02.01.018") << false << QStringLiteral("Condições hiperbáricas");
        QTest::newRow("vibration")
            << 6 << QStringLiteral("NR-15, Anexo 8") << QStringLiteral("02.01.002")
            << QStringLiteral("02.01.005") << false << QStringLiteral("Vibrações");
        QTest::newRow("welding") << 5 << QStringLiteral("NR-15, Anexo 7") << QString() << QString()
                                 << false << QStringLiteral("Radiações não ionizantes");
        QTest::newRow("chemical agents")
            << 9 << QStringLiteral("NR-15, Anexos 11, 12 e 13") << QStringLiteral("01.01.001")
            << QStringLiteral("01.19.041") << true << QStringLiteral("Agentes químicos");
        QTest::newRow("biological agents")
            << 10 << QStringLiteral("NR-15, Anexo 14") << QStringLiteral("03.01.001")
            << QStringLiteral("03.01.007") << false << QStringLiteral("Agentes biológicos");
        QTest::newRow("explosives and flammables")
            << 11 << QStringLiteral("NR-16, Anexos 1 e 2") << QString() << QString() << false
            << QStringLiteral("Explosivos e inflamáveis");
        QTest::newRow("motorcycle")
            << 14 << QStringLiteral("NR-16, Anexo 5") << QString() << QString() << false
            << QStringLiteral("Atividades em motocicleta");
        QTest::newRow("radioactive substances")
            << 15 << QStringLiteral("Portaria MTE 518/2003") << QStringLiteral("02.01.006")
            << QStringLiteral("02.01.013") << false
            << QStringLiteral("Radiações ionizantes ou substâncias radioativas");
    }

    void legalBasis()
    {
        QFETCH(int, hazard);
        const catalogue::HazardLegalBasis &basis = catalogue::hazardLegalBasis(hazard);
        QCOMPARE(basis.hazard, hazard);
        QTEST(text(basis.legalBasis), "legalBasis");
        QTEST(text(basis.esocialFirst), "esocialFirst");
        QTEST(text(basis.esocialLast), "esocialLast");
        QTEST(basis.esocialNote != nullptr, "perAgent");
        QTEST(text(basis.agentName), "agentName");
    }

    // Each annex's grades (NR-15, item 15.2 and Anexos 1 to 14; NR-16, item
    // 16.2): the window offers these and nothing else, behind an empty choice
    // and before the pending state.
    void conclusionsOffered_data()
    {
        QTest::addColumn<int>("hazard");
        QTest::addColumn<QStringList>("offered");
        const QString none = QStringLiteral("Não caracterizada");
        const QString minimo = QStringLiteral("Insalubre, grau mínimo (10 %)");
        const QString medio = QStringLiteral("Insalubre, grau médio (20 %)");
        const QString maximo = QStringLiteral("Insalubre, grau máximo (40 %)");
        const QString periculosa = QStringLiteral("Periculosa (30 %)");
        QTest::newRow("1 noise, Anexos 1 e 2") << 1 << QStringList{none, medio};
        QTest::newRow("2 heat, Anexo 3") << 2 << QStringList{none, medio};
        QTest::newRow("3 hyperbaric pressure, Anexo 6") << 3 << QStringList{none, maximo};
        QTest::newRow("4 ionizing radiation, Anexo 5") << 4 << QStringList{none, maximo};
        QTest::newRow("5 non-ionizing radiation, Anexo 7") << 5 << QStringList{none, medio};
        QTest::newRow("6 vibration, Anexo 8") << 6 << QStringList{none, medio};
        QTest::newRow("7 cold, Anexo 9") << 7 << QStringList{none, medio};
        QTest::newRow("8 humidity, Anexo 10") << 8 << QStringList{none, medio};
        QTest::newRow("9 chemical agents, Anexos 11 a 13")
            << 9 << QStringList{none, minimo, medio, maximo};
        QTest::newRow("10 biological agents, Anexo 14") << 10 << QStringList{none, medio, maximo};
        for (int hazard = 11; hazard <= 15; ++hazard)
            QTest::addRow("%d NR-16", hazard) << hazard << QStringList{none, periculosa};
    }

    void conclusionsOffered()
    {
        QFETCH(int, hazard);
        QFETCH(QStringList, offered);
        QStringList given;
        for (catalogue::Conclusion c : catalogue::conclusionsOffered(hazard))
            given << text(catalogue::conclusionText(c));
        QCOMPARE(given, offered);
        // Allowed: what the annex gives and the pending state; nothing else.
        for (catalogue::Conclusion c : catalogue::conclusions()) {
            const bool allowed = offered.contains(text(catalogue::conclusionText(c))) ||
                                 c == catalogue::Conclusion::RequerAvaliacaoQuantitativa;
            QVERIFY2(catalogue::isAllowedFor(hazard, c) == allowed, catalogue::conclusionText(c));
        }
    }

    void laudoTermsAsPrinted()
    {
        QStringList texts;
        for (catalogue::Conclusion c : catalogue::conclusions())
            texts << text(catalogue::conclusionText(c));
        for (catalogue::Exposure e : catalogue::exposures())
            texts << text(catalogue::exposureText(e));
        for (catalogue::Profession p : catalogue::professions())
            texts << text(catalogue::professionText(p));
        QCOMPARE(texts, (QStringList{QStringLiteral("Não caracterizada"),
                                     QStringLiteral("Insalubre, grau mínimo (10 %)"),
                                     QStringLiteral("Insalubre, grau médio (20 %)"),
                                     QStringLiteral("Insalubre, grau máximo (40 %)"),
                                     QStringLiteral("Periculosa (30 %)"),
                                     QStringLiteral("Pendente: requer avaliação quantitativa"),
                                     QStringLiteral("habitual e permanente"),
                                     QStringLiteral("intermitente"), QStringLiteral("eventual"),
                                     QStringLiteral("Engenheiro(a) de Segurança do Trabalho"),
                                     QStringLiteral("Médico(a) do Trabalho")}));
    }
};

QTEST_GUILESS_MAIN(LaudoReferenceTest)
#include "tst_laudo_reference.moc"
