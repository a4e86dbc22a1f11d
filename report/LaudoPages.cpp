#include "report/LaudoPages.h"

#include "catalogue/Cnae.h"
#include "catalogue/HazardCatalogue.h"
#include "catalogue/HazardLegalBasis.h"
#include "report/Report.h"
#include "report/ReportPage.h"
#include "report/ReportWording.h"
#include "report/TextFlow.h"

#include <algorithm>
#include <cstring>

namespace report {

namespace {

constexpr double kTitleSize = 16;
constexpr double kHeadingSize = 13; // as page 1's headings
constexpr double kTextSize = 10;
constexpr double kTableTextSize = 9;
constexpr double kSmallTextSize = 9;
constexpr int kCellPaddingX = 80; // twips, inside a cell's outline
constexpr int kCellPaddingY = 40;
constexpr double kPageNumberSize = 8;
constexpr int kHeadingSpace = 300;   // above a heading
constexpr int kParagraphSpace = 100; // above a labelled text
constexpr int kSignatureSpace = 900; // room to sign above the line

using catalogue::Conclusion;

QString words(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString labelled(const char *label, const QString &value)
{
    return words(label) + QStringLiteral(": ") + value;
}

// Places lines down the text area, starting a new page where the next ones
// do not fit.
class Flow {
public:
    explicit Flow(ReportPage &page) : page_(page)
    {
        page_.SetFontName(QStringLiteral("arial"));
        pages_.emplace_back();
    }

    QStringList wrap(const QString &text, double size, bool bold)
    {
        useFont(size, bold);
        return wrapText(text, kLaudoRight - kLaudoLeft,
                        [this](const QString &line) { return page_.MeasureText(line); });
    }

    int lineHeight(double size, bool bold)
    {
        useFont(size, bold);
        return page_.MeasureLineHeight();
    }

    // Starts a new page unless `height` fits below; a page's first line
    // always stays, however tall.
    void keepRoom(int height)
    {
        if (y_ > kLaudoTop && y_ + height > kLaudoBottom)
            newPage();
    }

    // Room above the next line; none at the top of a page, nor between a
    // heading and what follows it.
    void space(int height)
    {
        if (y_ > kLaudoTop && headings_.empty())
            y_ += height;
    }

    // The lines of `text`, each on the next line, flowing onto further pages.
    void lines(const QString &text, double size, bool bold)
    {
        const int height = lineHeight(size, bold);
        for (const QString &line : wrap(text, size, bold))
            place({kLaudoLeft, 0, line, size, bold}, height);
    }

    // Lines that wait for the first line of what follows them and go onto its
    // page: a heading, or a heading and the subheading below it, never ends
    // a page.
    void heading(const QString &text, double size, int spaceAbove)
    {
        const int height = lineHeight(size, true);
        for (const QString &line : wrap(text, size, true)) {
            headings_.push_back({{kLaudoLeft, 0, line, size, true}, height, spaceAbove});
            spaceAbove = 0;
        }
    }

    struct Column {
        QString header;
        int width; // twips; the widths add up to the text area's
    };

    // A table whose header and rows are drawn cell by cell, each cell's text
    // wrapped within it. A row that does not fit below goes whole onto the
    // next page when it fits there, and is otherwise split between its lines;
    // every page the table reaches starts with its header.
    void table(const std::vector<Column> &columns, const std::vector<QStringList> &rows)
    {
        const int line = lineHeight(kTableTextSize, false);
        const int headerLine = lineHeight(kTableTextSize, true);
        Row header;
        for (const Column &column : columns)
            header.cells.push_back(wrapIn(column.header, column.width, true));
        header.lineCount = mostLines(header.cells);
        const int headerHeight = header.lineCount * headerLine + 2 * kCellPaddingY;
        std::vector<Row> laid;
        for (const QStringList &cells : rows) {
            Row row;
            for (size_t i = 0; i < columns.size(); ++i)
                row.cells.push_back(wrapIn(
                    i < static_cast<size_t>(cells.size()) ? cells[static_cast<int>(i)] : QString(),
                    columns[i].width, false));
            row.lineCount = mostLines(row.cells);
            laid.push_back(std::move(row));
        }

        // The header stays with the first line of the first row.
        const int firstRow = line + 2 * kCellPaddingY;
        placeHeadings(headerHeight + firstRow);
        keepRoom(headerHeight + firstRow);
        placeRow(columns, header, 0, header.lineCount, headerLine, true);
        const int pageRoom = kLaudoBottom - kLaudoTop - headerHeight;
        for (const Row &row : laid) {
            const int height = row.lineCount * line + 2 * kCellPaddingY;
            if (y_ + height > kLaudoBottom && height <= pageRoom) {
                newPage();
                placeRow(columns, header, 0, header.lineCount, headerLine, true);
            }
            int first = 0;
            while (first < row.lineCount) {
                const int room = (kLaudoBottom - y_ - 2 * kCellPaddingY) / line;
                if (room < 1) {
                    newPage();
                    placeRow(columns, header, 0, header.lineCount, headerLine, true);
                    continue;
                }
                const int count = std::min(room, row.lineCount - first);
                placeRow(columns, row, first, count, line, false);
                first += count;
            }
        }
    }

    std::vector<LaudoPage> take()
    {
        placeHeadings(0);
        return std::move(pages_);
    }

private:
    struct Heading {
        PlacedText text;
        int height;
        int spaceAbove;
    };

    struct Row {
        std::vector<QStringList> cells; // each cell's lines
        int lineCount = 1;
    };

    QStringList wrapIn(const QString &text, int width, bool bold)
    {
        useFont(kTableTextSize, bold);
        return wrapText(text.trimmed(), width - 2 * kCellPaddingX,
                        [this](const QString &line) { return page_.MeasureText(line); });
    }

    static int mostLines(const std::vector<QStringList> &cells)
    {
        int most = 1;
        for (const QStringList &cell : cells)
            most = std::max(most, static_cast<int>(cell.size()));
        return most;
    }

    // Lines first..first + count - 1 of each cell of `row`, at y_, in cells
    // outlined to the same height.
    void placeRow(const std::vector<Column> &columns, const Row &row, int first, int count,
                  int line, bool bold)
    {
        const int height = count * line + 2 * kCellPaddingY;
        int x = kLaudoLeft;
        for (size_t i = 0; i < columns.size(); ++i) {
            const QStringList &cell = row.cells[i];
            for (int l = first; l < first + count && l < cell.size(); ++l)
                pages_.back().texts.push_back({x + kCellPaddingX,
                                               y_ + kCellPaddingY + (l - first) * line, cell[l],
                                               kTableTextSize, bold});
            pages_.back().boxes.push_back({x, y_, x + columns[i].width, y_ + height});
            x += columns[i].width;
        }
        y_ += height;
    }

    void place(PlacedText text, int height)
    {
        placeHeadings(height);
        keepRoom(height);
        text.y = y_;
        pages_.back().texts.push_back(std::move(text));
        y_ += height;
    }

    // The waiting headings, on the page where `nextHeight` fits below them.
    void placeHeadings(int nextHeight)
    {
        if (headings_.empty())
            return;
        int height = headings_.front().spaceAbove + nextHeight;
        for (const Heading &heading : headings_)
            height += heading.height;
        const std::vector<Heading> headings = std::move(headings_);
        headings_.clear();
        space(headings.front().spaceAbove);
        keepRoom(height - headings.front().spaceAbove);
        for (const Heading &heading : headings) {
            PlacedText text = heading.text;
            text.y = y_;
            pages_.back().texts.push_back(std::move(text));
            y_ += heading.height;
        }
    }

    void useFont(double size, bool bold)
    {
        page_.SetFontSize(size);
        page_.SetFontBold(bold);
    }

    void newPage()
    {
        pages_.emplace_back();
        y_ = kLaudoTop;
    }

    ReportPage &page_;
    std::vector<LaudoPage> pages_;
    std::vector<Heading> headings_; // waiting for the line that follows them
    int y_ = kLaudoTop;
};

// "Label: value" on as many lines as it takes; nothing when there is no value.
void field(Flow &flow, const char *label, const QString &value)
{
    if (!value.trimmed().isEmpty())
        flow.lines(labelled(label, value.trimmed()), kTextSize, false);
}

// The label in bold, the professional's text below it as typed.
void labelledText(Flow &flow, const char *label, const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    flow.heading(words(label), kTextSize, kParagraphSpace);
    flow.lines(text, kTextSize, false);
}

QString joined(const QStringList &parts, const QString &separator)
{
    QStringList filled;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            filled.append(part.trimmed());
    }
    return filled.join(separator);
}

QString placeOf(const QString &municipio, const QString &uf)
{
    return joined({municipio, uf}, QStringLiteral("/"));
}

QString addressOf(const store::LaudoCompany &company)
{
    const QString street =
        joined({company.logradouro, company.numero, company.complemento}, QStringLiteral(", "));
    const QString cep =
        company.cep.trimmed().isEmpty() ? QString() : QStringLiteral("CEP ") + company.cep;
    return joined({street, company.bairro, placeOf(company.municipio, company.uf), cep},
                  QStringLiteral(" - "));
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

void inspectionDays(Flow &flow, const store::LaudoInspection &inspection)
{
    if (!inspection.first.isValid())
        return;
    if (inspection.last.isValid())
        field(flow, laudo::kInspectionDays,
              words(laudo::kInspectionPeriod)
                  .arg(dayText(inspection.first), dayText(inspection.last)));
    else
        field(flow, laudo::kInspectionDay, dayText(inspection.first));
}

// "Fundição - Forneiro", or "Grupo 2" while neither is given.
QString groupName(const store::LaudoGroup &group, int position)
{
    const QString name = joined({group.sector, group.function}, QStringLiteral(" - "));
    return name.isEmpty() ? words(laudo::kGroupUnnamed).arg(position) : name;
}

// The groups assessed as a table: sector, function, workers, activities.
void groupsAssessed(Flow &flow, const std::vector<store::LaudoGroup> &groups)
{
    if (groups.empty())
        return;
    flow.heading(words(laudo::kGroupsAssessed), kTextSize, kParagraphSpace);
    std::vector<QStringList> rows;
    for (const store::LaudoGroup &group : groups)
        rows.push_back({group.sector, group.function,
                        group.workers > 0 ? QString::number(group.workers) : QString(),
                        group.activities});
    flow.table({{words(laudo::kGroupSector), 1600},
                {words(laudo::kGroupFunction), 1600},
                {words(laudo::kGroupWorkers), 1500},
                {words(laudo::kGroupActivities), 3300}},
               rows);
}

void identification(Flow &flow, const ReportContent &content)
{
    const store::LaudoCompany &company = content.laudo.company;
    const store::LaudoProfessional &professional = content.laudo.professional;
    const catalogue::CnaeSubclass *cnae =
        company.cnae.trimmed().isEmpty() ? nullptr
                                         : catalogue::findCnaeSubclass(company.cnae.toStdString());
    const QString profession = professional.profession
                                   ? words(catalogue::professionText(*professional.profession))
                                   : QString();

    const store::LaudoRecord &laudo = content.laudo;
    if (content.companyName.trimmed().isEmpty() && company == store::LaudoCompany{} &&
        professional == store::LaudoProfessional{} &&
        laudo.inspection == store::LaudoInspection{} && laudo.groups.empty())
        return;
    flow.heading(words(laudo::kIdentification), kHeadingSize, kHeadingSpace);
    field(flow, laudo::kCompany, content.companyName);
    field(flow, laudo::kCnpj, company.cnpj);
    field(flow, laudo::kAddress, addressOf(company));
    if (cnae != nullptr) {
        field(flow, laudo::kCnae, words(cnae->code) + QStringLiteral(" - ") + words(cnae->name));
        field(flow, laudo::kGrauDeRisco, QString::number(catalogue::grauDeRisco(*cnae)));
    } else {
        field(flow, laudo::kCnae, company.cnae);
    }
    inspectionDays(flow, laudo.inspection);
    if (content.date.isValid())
        field(flow, laudo::kLaudoDate, dayText(content.date));
    if (laudo.inspection.scope)
        field(flow, laudo::kScope, words(catalogue::scopeText(*laudo.inspection.scope)));
    groupsAssessed(flow, laudo.groups);
    flow.space(kParagraphSpace);
    field(flow, laudo::kProfessional, professional.name);
    field(flow, laudo::kProfession, profession);
    field(flow, laudo::kRegistration, professional.registration);
    field(flow, laudo::kArt, professional.art);
}

QString esocialCode(const catalogue::HazardLegalBasis &basis)
{
    if (basis.esocialFirst == nullptr)
        return {};
    QString code =
        std::strcmp(basis.esocialFirst, basis.esocialLast) == 0
            ? words(basis.esocialFirst)
            : words(laudo::kEsocialRange).arg(words(basis.esocialFirst), words(basis.esocialLast));
    if (basis.esocialNote != nullptr)
        code += QStringLiteral(" (") + words(basis.esocialNote) + QLatin1Char(')');
    return code;
}

// Pending, or holding a grade that its annex does not give: not concluded.
QString agentName(int hazard)
{
    return words(catalogue::hazardLegalBasis(hazard).agentName);
}

bool isPending(const store::LaudoAgent &agent)
{
    return agent.conclusion && (catalogue::isPending(*agent.conclusion) ||
                                !catalogue::isAllowedFor(agent.hazard, *agent.conclusion));
}

// The exposed groups by name, in the order of the groups: "Fundição -
// Forneiro; Usinagem - Torneiro".
QString exposedGroups(const std::vector<store::LaudoGroup> &groups, const std::vector<int> &ids)
{
    QStringList names;
    int position = 0;
    for (const store::LaudoGroup &group : groups) {
        ++position;
        if (std::find(ids.begin(), ids.end(), group.id) != ids.end())
            names.append(groupName(group, position));
    }
    return names.join(QStringLiteral("; "));
}

// "respiratória e cutânea"; nothing for a physical agent.
QString routesText(const store::LaudoAgent &agent)
{
    if (!catalogue::routeApplies(agent.hazard))
        return {};
    QStringList routes;
    for (const catalogue::ExposureRoute route : catalogue::exposureRoutes()) {
        if ((agent.routes & static_cast<int>(route)) != 0)
            routes.append(words(catalogue::routeText(route)));
    }
    return routes.join(words(laudo::kRoutesJoin));
}

// "45 min", "2 h", "2 h 30 min".
QString durationText(int minutes)
{
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    if (hours == 0)
        return QStringLiteral("%1 min").arg(rest);
    if (rest == 0)
        return QStringLiteral("%1 h").arg(hours);
    return QStringLiteral("%1 h %2 min").arg(hours).arg(rest);
}

void agentSection(Flow &flow, const ReportContent &content, const store::LaudoAgent &agent)
{
    const catalogue::Hazard &hazard = catalogue::hazard(agent.hazard);
    const catalogue::HazardLegalBasis &basis = catalogue::hazardLegalBasis(agent.hazard);
    flow.heading(words(laudo::kAgentHeading).arg(agent.hazard).arg(words(basis.agentName)),
                 kHeadingSize, kHeadingSpace);
    field(flow, laudo::kCharacterization,
          words(hazard.hazardClass == catalogue::HazardClass::Insalubridade
                    ? laudo::kInsalubridade
                    : laudo::kPericulosidade));
    field(flow, laudo::kLegalBasis, words(basis.legalBasis));
    field(flow, laudo::kEsocial, esocialCode(basis));
    field(flow, laudo::kExposedGroups, exposedGroups(content.laudo.groups, agent.exposedGroups));
    labelledText(flow, laudo::kExposed, agent.exposed);
    labelledText(flow, laudo::kSources, agent.sources);
    const QString routes = routesText(agent);
    if (agent.exposure || !routes.isEmpty() || agent.minutesPerDay > 0) {
        flow.space(kParagraphSpace);
        if (agent.exposure)
            field(flow, laudo::kExposure, words(catalogue::exposureText(*agent.exposure)));
        field(flow, laudo::kRoutes, routes);
        if (agent.minutesPerDay > 0)
            field(flow, laudo::kTimePerDay, durationText(agent.minutesPerDay));
    }
    labelledText(flow, laudo::kMethod, agent.method);
    labelledText(flow, laudo::kProtection, agent.protection);
    if (agent.conclusion) {
        flow.space(kParagraphSpace);
        if (isPending(agent)) {
            // Pending is no conclusion, and is never printed as one.
            flow.lines(
                labelled(laudo::kPendingConclusion,
                         words(catalogue::isPending(*agent.conclusion) ? laudo::kPendingQuantitative
                                                                       : laudo::kPendingNotGiven)),
                kTextSize, true);
        } else {
            flow.lines(
                labelled(laudo::kConclusion, words(catalogue::conclusionText(*agent.conclusion))),
                kTextSize, true);
        }
    }
    labelledText(flow, laudo::kRecommendations, agent.recommendations);
    // What the program's questionnaire gave, kept apart from the inspection.
    flow.space(kParagraphSpace);
    flow.lines(
        labelled(laudo::kScreening,
                 words(laudo::kScreeningText)
                     .arg(words(hazard.question),
                          gradeText(content.grades[static_cast<std::size_t>(agent.hazard - 1)]))),
        kSmallTextSize, false);
}

// One row an agent: its name, legal basis, eSocial code, the groups exposed
// and its conclusion, or "Pendente".
void summaryTable(Flow &flow, const ReportContent &content,
                  const std::vector<const store::LaudoAgent *> &agents)
{
    if (agents.empty())
        return;
    flow.heading(words(laudo::kSummaryTable), kHeadingSize, kHeadingSpace);
    std::vector<QStringList> rows;
    for (const store::LaudoAgent *agent : agents) {
        const catalogue::HazardLegalBasis &basis = catalogue::hazardLegalBasis(agent->hazard);
        QString conclusion;
        if (agent->conclusion)
            conclusion = isPending(*agent) ? words(laudo::kSummaryPending)
                                           : words(catalogue::conclusionText(*agent->conclusion));
        rows.push_back(
            {words(laudo::kSummaryAgentCell).arg(agent->hazard).arg(agentName(agent->hazard)),
             words(basis.legalBasis), esocialCode(basis),
             exposedGroups(content.laudo.groups, agent->exposedGroups), conclusion});
    }
    flow.table({{words(laudo::kSummaryAgent), 2000},
                {words(laudo::kSummaryLegalBasis), 1450},
                {words(laudo::kSummaryEsocial), 1400},
                {words(laudo::kSummaryExposed), 1650},
                {words(laudo::kSummaryConclusion), 1500}},
               rows);
}

bool isInsalubre(Conclusion conclusion)
{
    return conclusion == Conclusion::InsalubreGrauMinimo ||
           conclusion == Conclusion::InsalubreGrauMedio ||
           conclusion == Conclusion::InsalubreGrauMaximo;
}

// One class's agents as concluded, each with its grade, then those still
// pending: "none" only when no agent of the class is pending either.
void concludedAgents(Flow &flow, const std::vector<const store::LaudoAgent *> &agents,
                     const std::vector<const store::LaudoAgent *> &pending, const char *heading,
                     const char *none)
{
    flow.heading(words(heading), kTextSize, kParagraphSpace);
    if (agents.empty() && pending.empty())
        flow.lines(words(none), kTextSize, false);
    for (const store::LaudoAgent *agent : agents)
        flow.lines(words(laudo::kAgentLine)
                       .arg(agent->hazard)
                       .arg(concludedGrade(*agent->conclusion), agentName(agent->hazard)),
                   kTextSize, false);
    for (const store::LaudoAgent *agent : pending)
        flow.lines(words(laudo::kPendingAgentLine).arg(agent->hazard).arg(agentName(agent->hazard)),
                   kTextSize, false);
}

void signatureBlock(Flow &flow, const ReportContent &content)
{
    const store::LaudoCompany &company = content.laudo.company;
    const store::LaudoProfessional &professional = content.laudo.professional;
    const QString placeAndDate =
        joined({placeOf(company.placeMunicipio, company.placeUf), writtenDate(content.date)},
               QStringLiteral(", "));
    const QString signer =
        joined({words(laudo::kSignatureRule), professional.name,
                professional.profession ? words(catalogue::professionText(*professional.profession))
                                        : QString(),
                professional.registration,
                professional.art.trimmed().isEmpty() ? QString()
                                                     : labelled(laudo::kArt, professional.art)},
               QStringLiteral("\n"));

    // Place, date, the line and who signs stand together on one page.
    const auto lineCount = [&flow](const QString &text) {
        return static_cast<int>(flow.wrap(text, kTextSize, false).size());
    };
    flow.space(kHeadingSpace);
    flow.keepRoom(flow.lineHeight(kTextSize, false) *
                      (lineCount(placeAndDate) + lineCount(signer)) +
                  kSignatureSpace);
    flow.lines(placeAndDate, kTextSize, false);
    flow.space(kSignatureSpace);
    flow.lines(signer, kTextSize, false);
}

void conclusion(Flow &flow, const ReportContent &content,
                const std::vector<const store::LaudoAgent *> &agents)
{
    std::vector<const store::LaudoAgent *> insalubre;
    std::vector<const store::LaudoAgent *> periculoso;
    std::vector<const store::LaudoAgent *> insalubrePending;
    std::vector<const store::LaudoAgent *> periculosoPending;
    for (const store::LaudoAgent *agent : agents) {
        const bool insalubridade =
            catalogue::hazard(agent->hazard).hazardClass == catalogue::HazardClass::Insalubridade;
        if (isPending(*agent))
            (insalubridade ? insalubrePending : periculosoPending).push_back(agent);
        else if (agent->conclusion && isInsalubre(*agent->conclusion))
            insalubre.push_back(agent);
        else if (agent->conclusion == Conclusion::Periculosa)
            periculoso.push_back(agent);
    }
    flow.heading(words(laudo::kConclusions), kHeadingSize, kHeadingSpace);
    concludedAgents(flow, insalubre, insalubrePending, laudo::kInsalubreAgents,
                    laudo::kNoInsalubreAgent);
    if (!insalubrePending.empty()) {
        // A pending agent may yet be of a higher grade.
        flow.space(kParagraphSpace);
        flow.lines(labelled(laudo::kPaidGrade, words(laudo::kPaidGradePending)), kTextSize, true);
    } else if (!insalubre.empty()) {
        // The conclusions are in increasing order of grade.
        const auto highest =
            std::max_element(insalubre.begin(), insalubre.end(), [](const auto *a, const auto *b) {
                return *a->conclusion < *b->conclusion;
            });
        flow.space(kParagraphSpace);
        flow.lines(labelled(laudo::kPaidGrade, concludedGrade(*(*highest)->conclusion)), kTextSize,
                   true);
        if (insalubre.size() > 1)
            flow.lines(words(laudo::kOnlyHighestPaid), kTextSize, false);
    }
    concludedAgents(flow, periculoso, periculosoPending, laudo::kPericulosoAgents,
                    laudo::kNoPericulosoAgent);
    if (!insalubre.empty() && !periculoso.empty()) {
        flow.space(kParagraphSpace);
        flow.lines(words(laudo::kWorkersChoice), kTextSize, false);
    }
    signatureBlock(flow, content);
}

} // namespace

std::vector<LaudoPage> layOutLaudo(ReportPage &page, const ReportContent &content)
{
    if (!hasLaudoPages(content))
        return {};
    std::vector<const store::LaudoAgent *> agents;
    for (const store::LaudoAgent &agent : content.laudo.agents) {
        if (agent.hazard >= 1 && agent.hazard <= catalogue::kHazardCount)
            agents.push_back(&agent);
    }
    std::stable_sort(agents.begin(), agents.end(),
                     [](const auto *a, const auto *b) { return a->hazard < b->hazard; });

    Flow flow(page);
    flow.lines(words(laudo::kTitle), kTitleSize, true);
    identification(flow, content);
    summaryTable(flow, content, agents);
    for (const store::LaudoAgent *agent : agents)
        agentSection(flow, content, *agent);
    conclusion(flow, content, agents);
    return flow.take();
}

void drawLaudoPages(ReportPage &page, const std::vector<LaudoPage> &pages, int firstNumber,
                    int pageCount)
{
    int number = firstNumber;
    for (const LaudoPage &laid : pages) {
        page.NewPage();
        page.SetOrientation(PageOrientation::Portrait);
        page.SetFontName(QStringLiteral("arial"));
        page.SetFontBold(false);
        for (const PlacedBox &box : laid.boxes)
            page.DrawBox(box.x1, box.y1, box.x2, box.y2);
        for (const PlacedText &text : laid.texts) {
            page.SetFontSize(text.fontSize);
            page.SetFontBold(text.bold);
            page.SetCurrentX(text.x);
            page.SetCurrentY(text.y);
            // A line end measures less than a width would.
            page.Print(text.text, true);
        }
        page.SetFontSize(kPageNumberSize);
        page.SetFontBold(false);
        const QString pageNumber = words(laudo::kPageNumber).arg(number).arg(pageCount);
        page.SetCurrentX(kLaudoRight - page.MeasureText(pageNumber));
        page.SetCurrentY(kLaudoPageNumberY);
        page.Print(pageNumber, true);
        ++number;
    }
}

} // namespace report
