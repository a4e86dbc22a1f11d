#include "support/GalleryLaudo.h"

namespace testing {

using catalogue::Conclusion;
using catalogue::Exposure;
using catalogue::ExposureRoute;

namespace {

enum Group { Soldador = 1, Esmerilhador, Pintor, OperadorPrensa };

store::LaudoCompany company()
{
    store::LaudoCompany company;
    company.cnpj = QStringLiteral("34.187.562/0001-08");
    company.logradouro = QStringLiteral("Avenida das Indústrias");
    company.numero = QStringLiteral("2350");
    company.complemento = QStringLiteral("Galpões 2 e 3");
    company.bairro = QStringLiteral("Distrito Industrial Unileste");
    company.municipio = QStringLiteral("Piracicaba");
    company.uf = QStringLiteral("SP");
    company.cep = QStringLiteral("13422-170");
    company.cnae = QStringLiteral("2513-6/00");
    company.placeMunicipio = QStringLiteral("Piracicaba");
    company.placeUf = QStringLiteral("SP");
    return company;
}

std::vector<store::LaudoGroup> groups()
{
    return {
        {Soldador, QStringLiteral("Caldeiraria"), QStringLiteral("Soldador"), 6,
         QStringLiteral("Solda MIG/MAG de estruturas, tanques e tubulações em aço carbono; "
                        "ponteamento de peças na montagem; oxicorte de chapas.")},
        {Esmerilhador, QStringLiteral("Caldeiraria"), QStringLiteral("Esmerilhador"), 3,
         QStringLiteral("Desbaste e acabamento de cordões de solda com esmerilhadeiras "
                        "angulares; remoção de rebarbas e preparação de chanfros.")},
        {Pintor, QStringLiteral("Pintura"), QStringLiteral("Pintor industrial"), 2,
         QStringLiteral("Preparação de superfícies; aplicação de fundo e esmalte com pistola "
                        "convencional em cabine com cortina d'água; preparo e diluição das "
                        "tintas.")},
        {OperadorPrensa, QStringLiteral("Conformação"), QStringLiteral("Operador de prensa"), 2,
         QStringLiteral("Corte e estampagem de chapas na prensa excêntrica de 60 t, com "
                        "alimentação manual; dobra de chapas na dobradeira.")},
    };
}

store::LaudoAgent noise()
{
    store::LaudoAgent agent;
    agent.hazard = 1;
    agent.exposed = QStringLiteral("Soldadores e esmerilhadores da caldeiraria; operadores de "
                                   "prensa da conformação.");
    agent.sources = QStringLiteral(
        "Esmerilhadeiras angulares de 7\" e 4 1/2\" no desbaste de cordões de solda; impacto "
        "da prensa excêntrica de 60 t no corte e estampagem de chapas; martelamento de peças "
        "na montagem; compressor de ar do galpão 2.");
    agent.exposure = Exposure::HabitualEPermanente;
    agent.method = QStringLiteral(
        "Dosimetria de ruído conforme NHO-01, dosímetro tipo 2 (série DR-21458) calibrado "
        "antes e depois de cada medição; ponderação A, resposta lenta, nível de critério "
        "85 dB(A), incremento de duplicação de dose 3 dB. Uma jornada completa por função, em "
        "17 e 18/11/2026.\n"
        "Nível de exposição normalizado (NEN): esmerilhador 91,4 dB(A); operador de prensa "
        "88,7 dB(A); soldador 86,2 dB(A).");
    agent.protection = QStringLiteral(
        "EPC: cortina acústica entre a prensa e a montagem.\n"
        "EPI: protetor auricular tipo plug de silicone, CA 5745, e, no esmerilhamento, "
        "protetor tipo concha, CA 14235. As fichas de EPI não registram as trocas desde "
        "agosto de 2026: sem a comprovação do fornecimento regular, a neutralização pelo EPI "
        "não foi considerada.");
    agent.conclusion = Conclusion::InsalubreGrauMedio;
    agent.recommendations = QStringLiteral(
        "Registrar nas fichas de EPI cada entrega e substituição dos protetores auriculares; "
        "treinar os trabalhadores no uso e na higienização dos protetores; estudar o "
        "enclausuramento da prensa; manter os expostos no programa de conservação auditiva, "
        "com audiometrias conforme o Anexo II da NR-07.");
    agent.exposedGroups = {Soldador, Esmerilhador, OperadorPrensa};
    agent.minutesPerDay = 480;
    return agent;
}

store::LaudoAgent heat()
{
    store::LaudoAgent agent;
    agent.hazard = 2;
    agent.exposed = QStringLiteral("Soldadores da caldeiraria.");
    agent.sources = QStringLiteral("Calor radiante do arco de solda e das peças pré-aquecidas; "
                                   "cobertura metálica do galpão 2 sem isolamento térmico.");
    agent.exposure = Exposure::Intermitente;
    agent.method = QStringLiteral(
        "Avaliação do IBUTG conforme NHO-06, com medidor de estresse térmico (termômetros de "
        "globo, de bulbo úmido natural e de bulbo seco) a 1,1 m do piso junto aos postos de "
        "solda, das 13h às 15h de 17/11/2026, o período mais quente da jornada. Taxa "
        "metabólica de 300 W (trabalho moderado em pé), pelo Quadro 2 do Anexo 3. IBUTG médio "
        "de 26,1 °C, abaixo do limite de exposição do Quadro 1 para essa taxa metabólica.");
    agent.protection = QStringLiteral(
        "Ventilação natural por lanternim e exaustores eólicos; ventiladores de parede nos "
        "postos de solda; bebedouro de água fresca no setor. EPI: avental e mangas de raspa, "
        "CA 16452.");
    agent.conclusion = Conclusion::NaoCaracterizada;
    agent.recommendations = QStringLiteral(
        "Manter as pausas e a hidratação praticadas hoje; reavaliar no verão ou se o "
        "pré-aquecimento de peças aumentar.");
    agent.exposedGroups = {Soldador};
    agent.minutesPerDay = 300;
    return agent;
}

store::LaudoAgent nonIonizingRadiation()
{
    store::LaudoAgent agent;
    agent.hazard = 5;
    agent.exposed = QStringLiteral("Soldadores da caldeiraria.");
    agent.sources = QStringLiteral("Radiação ultravioleta e infravermelha do arco da solda "
                                   "MIG/MAG e da chama do oxicorte.");
    agent.exposure = Exposure::Intermitente;
    agent.method = QStringLiteral(
        "Avaliação qualitativa conforme o Anexo 7 da NR-15: inspeção dos postos de solda, "
        "entrevista com os soldadores e verificação do EPI fornecido e do seu uso durante a "
        "soldagem.");
    agent.protection = QStringLiteral(
        "Biombos com cortina de PVC antichama entre os postos de solda. EPI: máscara de solda "
        "com filtro de escurecimento automático, tonalidade 9 a 13, CA 27519; óculos para "
        "oxicorte, tonalidade 5, CA 10346; luvas e avental de raspa, CA 16452.");
    agent.conclusion = Conclusion::NaoCaracterizada;
    agent.recommendations = QStringLiteral(
        "Substituir a cortina rasgada do posto 3; manter os biombos fechados durante a "
        "soldagem, que protegem também os demais trabalhadores do galpão.");
    agent.exposedGroups = {Soldador};
    agent.minutesPerDay = 330;
    return agent;
}

store::LaudoAgent vibration()
{
    store::LaudoAgent agent;
    agent.hazard = 6;
    agent.exposed = QStringLiteral("Esmerilhadores da caldeiraria.");
    agent.sources = QStringLiteral("Esmerilhadeiras angulares de 7\" (8.500 rpm) e 4 1/2\" "
                                   "(11.000 rpm) no desbaste e no acabamento de cordões de "
                                   "solda.");
    agent.exposure = Exposure::Intermitente;
    agent.method = QStringLiteral(
        "Avaliação de vibração em mãos e braços (VMB) conforme NHO-10, com acelerômetro "
        "triaxial fixado à empunhadura, em três ciclos de desbaste. Aceleração resultante de "
        "exposição normalizada (aren) de 3,9 m/s², abaixo do limite de exposição de 5 m/s² e "
        "acima do nível de ação de 2,5 m/s².");
    agent.protection = QStringLiteral(
        "Empunhaduras antivibratórias nas esmerilhadeiras de 7\"; rodízio entre desbaste e "
        "acabamento. EPI: luvas de vaqueta, CA 39088.");
    agent.conclusion = Conclusion::NaoCaracterizada;
    agent.recommendations = QStringLiteral(
        "Acima do nível de ação: incluir a exposição no PGR, manter a manutenção preventiva "
        "das esmerilhadeiras e a troca dos discos gastos, e reavaliar em 12 meses.");
    agent.exposedGroups = {Esmerilhador};
    agent.minutesPerDay = 240;
    return agent;
}

store::LaudoAgent chemicalAgents()
{
    store::LaudoAgent agent;
    agent.hazard = 9;
    agent.exposed = QStringLiteral("Pintores do setor de pintura; soldadores da caldeiraria, "
                                   "quanto aos fumos metálicos.");
    agent.sources = QStringLiteral(
        "Pintura a pistola convencional com fundo epóxi, esmalte sintético e diluente "
        "contendo tolueno e xileno; fumos metálicos da solda MIG/MAG de aço carbono (óxidos de "
        "ferro e manganês).");
    agent.exposure = Exposure::Intermitente;
    agent.method = QStringLiteral(
        "Amostragem de vapores orgânicos na zona respiratória do pintor com bomba de "
        "amostragem individual e tubo de carvão ativo (NIOSH 1501), e de fumos metálicos na "
        "zona respiratória do soldador, sob a máscara, com filtro de éster de celulose "
        "(NIOSH 7300), em jornada completa; análise em laboratório acreditado.\n"
        "Tolueno 18 ppm e xileno 22 ppm (limite de tolerância do Anexo 11: 78 ppm cada); "
        "manganês 0,08 mg/m³ (limite do Anexo 12 para fumos: 1 mg/m³). A pintura a pistola com "
        "tintas e solventes contendo hidrocarbonetos aromáticos é insalubre em grau médio pelo "
        "Anexo 13, qualquer que seja a concentração medida.");
    agent.protection = QStringLiteral(
        "Cabine de pintura com cortina d'água e exaustão; exaustão localizada móvel nos postos "
        "de solda. EPI: respirador semifacial com filtros para vapores orgânicos, CA 4115; "
        "luvas nitrílicas, CA 28011; para os soldadores, respirador PFF2, CA 38503.");
    agent.conclusion = Conclusion::InsalubreGrauMedio;
    agent.recommendations = QStringLiteral(
        "Trocar os filtros dos respiradores conforme o programa de proteção respiratória; "
        "guardar tintas e diluentes fechados, fora da cabine; substituir a pistola "
        "convencional por pistola HVLP, que gera menos névoa; reavaliar os fumos metálicos em "
        "12 meses.");
    agent.exposedGroups = {Soldador, Pintor};
    agent.routes =
        static_cast<int>(ExposureRoute::Respiratoria) | static_cast<int>(ExposureRoute::Cutanea);
    agent.minutesPerDay = 270;
    return agent;
}

store::LaudoAgent flammables()
{
    store::LaudoAgent agent;
    agent.hazard = 11;
    agent.exposed = QStringLiteral("Pintores e soldadores, no manuseio de tintas, diluentes e "
                                   "gases do oxicorte.");
    agent.sources = QStringLiteral(
        "Tintas e diluentes em latas de 3,6 L e 18 L no almoxarifado de tintas; cilindros de "
        "acetileno e de oxigênio do oxicorte.");
    agent.exposure = Exposure::Eventual;
    agent.method = QStringLiteral(
        "Inspeção do almoxarifado de tintas e do abrigo de cilindros; levantamento das "
        "quantidades armazenadas (154 L de líquidos inflamáveis em embalagens certificadas; "
        "dois cilindros de acetileno), comparadas aos limites do Anexo 2 da NR-16.");
    agent.protection = QStringLiteral(
        "Almoxarifado ventilado, com bacia de contenção e extintores de pó químico; cilindros "
        "presos por corrente em abrigo externo coberto; válvulas corta-chama nos maçaricos.");
    agent.conclusion = Conclusion::NaoCaracterizada;
    agent.recommendations = QStringLiteral(
        "Manter o estoque de tintas e diluentes dentro dos limites do Anexo 2; sinalizar a "
        "proibição de fumar e de chamas abertas junto ao almoxarifado.");
    agent.exposedGroups = {Soldador, Pintor};
    agent.minutesPerDay = 20;
    return agent;
}

} // namespace

QString galleryCompanyName()
{
    return QStringLiteral("Caldeiraria Irmãos Tavares Ltda.");
}

store::LaudoRecord galleryLaudo()
{
    store::LaudoRecord laudo;
    laudo.company = company();
    laudo.inspection = {QDate(2026, 11, 17), QDate(2026, 11, 18), catalogue::LaudoScope::Coletivo};
    laudo.groups = groups();
    laudo.professional.name = QStringLiteral("Ricardo Henrique Moraes");
    laudo.professional.profession = catalogue::Profession::EngenheiroSeguranca;
    laudo.professional.registration = QStringLiteral("CREA-SP 5063417720");
    laudo.professional.art = QStringLiteral("28027230261458203");
    laudo.professional.cpf = QStringLiteral("452.318.906-42");
    laudo.agents = {noise(),     heat(),           nonIonizingRadiation(),
                    vibration(), chemicalAgents(), flammables()};
    return laudo;
}

} // namespace testing
