// Changing the open file, in one process with Google Benchmark:
// `quvera-bench-open-another [--benchmark_...]`, headless. The program's
// figure is "Arquivo"'s change of file (FileMenu::openAssessment) from the
// main window, between two clients' files, A then B then A, one change an
// iteration; its floor opens the other file with raw SQLCipher (open, key,
// the pinned cipher settings, one read of the schema) and then closes the one
// open before. The "step:" figures time the pieces of the program's change on
// their own, to show where its time goes; they have no floor.
// The recent list goes to $XDG_CONFIG_HOME/quvera/quvera.ini: a temporary
// folder when none is named.
#include "BenchFiles.h"
#include "ClientFiles.h"
#include "FloorStore.h"
#include "Painting.h"
#include "app/FileMenu.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "app/ProgramState.h"
#include "app/RecentFiles.h"
#include "store/CompanyRecord.h"
#include "store/Database.h"
#include "store/DatabaseLocation.h"
#include "ui/ProgramSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <openssl/evp.h>

namespace {

// Two clients' files in a temporary folder of their own, and a program
// folder beside them that holds no assessment file.
class Clients {
public:
    Clients()
    {
        if (!dir_.isValid())
            bench::fail(QStringLiteral("no temporary folder"));
        bench::makeClientFiles(dir_.path());
        if (!QDir(dir_.path()).mkdir(QStringLiteral("program")))
            bench::fail(QStringLiteral("no program folder"));
        for (int index : {0, 1}) {
            paths_[static_cast<size_t>(index)] = bench::clientFilePath(dir_.path(), index);
            native_[static_cast<size_t>(index)] =
                QFile::encodeName(paths_[static_cast<size_t>(index)]).toStdString();
        }
    }

    const QString &path(int index) const { return paths_[static_cast<size_t>(index)]; }
    const std::string &native(int index) const { return native_[static_cast<size_t>(index)]; }
    QByteArray programFolder() const
    {
        return QFile::encodeName(QDir(dir_.path()).filePath(QStringLiteral("program")));
    }

private:
    QTemporaryDir dir_;
    std::array<QString, 2> paths_;
    std::array<std::string, 2> native_;
};

// The main window as the program starts it with file A named, shown.
struct MainWindowOnA {
    explicit MainWindowOnA(const Clients &clients) : state(clients.programFolder())
    {
        state.startFile = QFile::encodeName(clients.path(0));
        menu = app::Menu::start(state);
        if (!menu || !state.BancoDados)
            bench::fail(QStringLiteral("the main window did not open file A"));
        bench::showPainted(*menu);
    }
    ~MainWindowOnA() { menu->close(); }

    app::ProgramState state;
    std::unique_ptr<app::Menu> menu;
};

// File `which` of the two, opened by the store as the file menu opens it.
std::shared_ptr<store::Database> openedByStore(const Clients &clients, int which,
                                               const QByteArray &password)
{
    auto opened = store::Database::OpenAssessment(QFile::encodeName(clients.path(which)), password);
    if (!opened)
        bench::fail(opened.error().description);
    return std::move(opened).value();
}

template <typename Benchmark>
benchmark::internal::Benchmark *add(const std::string &name, Benchmark &&body)
{
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Benchmark>(body))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

void registerFigures()
{
    add("program:open-another", [](benchmark::State &state) {
        const Clients clients;
        MainWindowOnA window(clients);
        int next = 1;
        for (auto _ : state) {
            if (!window.menu->fileMenu()->openAssessment(clients.path(next)))
                bench::fail(QStringLiteral("file %1 not opened").arg(clients.path(next)));
            next = 1 - next;
        }
    });
    add("floor:open-another", [](benchmark::State &state) {
        const Clients clients;
        const std::string password = store::databasePassword().toStdString();
        auto open = std::make_unique<floor_store::Connection>(clients.native(0), password);
        int next = 1;
        for (auto _ : state) {
            auto opened = std::make_unique<floor_store::Connection>(clients.native(next), password);
            open = std::move(opened);
            next = 1 - next;
        }
    });
}

// The pieces of the program's change of file, each on its own.
void registerSteps()
{
    // The store's opening (lock, key, proofs and checks), the old file closed.
    add("step:store-opening", [](benchmark::State &state) {
        const Clients clients;
        const QByteArray password = store::databasePassword();
        std::shared_ptr<store::Database> open;
        int next = 0;
        for (auto _ : state) {
            open = openedByStore(clients, next, password);
            next = 1 - next;
        }
    });
    // One key derivation of the file format: PBKDF2-HMAC-SHA1, 64 000 rounds.
    add("step:key-derivation", [](benchmark::State &state) {
        const QByteArray password = store::databasePassword();
        const std::array<unsigned char, 16> salt{};
        std::array<unsigned char, 32> key{};
        for (auto _ : state) {
            PKCS5_PBKDF2_HMAC_SHA1(password.constData(), static_cast<int>(password.size()),
                                   salt.data(), static_cast<int>(salt.size()), 64000,
                                   static_cast<int>(key.size()), key.data());
            benchmark::DoNotOptimize(key);
        }
    });
    // The floor's change of file with the store's check of every page
    // (PRAGMA quick_check) added: against floor:open-another, its cost.
    add("step:floor-and-quick-check", [](benchmark::State &state) {
        const Clients clients;
        const std::string password = store::databasePassword().toStdString();
        auto open = std::make_unique<floor_store::Connection>(clients.native(0), password);
        int next = 1;
        for (auto _ : state) {
            auto opened = std::make_unique<floor_store::Connection>(clients.native(next), password);
            floor_store::quickCheck(opened->handle());
            open = std::move(opened);
            next = 1 - next;
        }
    });
    // What follows the opening: the window's title and the open file put at
    // the top of the recent list with its company's name (read from the file),
    // the settings written to disk. Timed after a real change: the other file
    // is opened by the store and handed to the window outside the timing, as
    // the file menu hands it over, so the name is read from a connection just
    // opened and the list's top changes every time. A fixed number of
    // iterations: the untimed opening would otherwise be repeated until the
    // timed work alone added up to the minimum time.
    add("step:note-open-file", [](benchmark::State &state) {
        const Clients clients;
        MainWindowOnA window(clients);
        const QByteArray password = store::databasePassword();
        int next = 1;
        for (auto _ : state) {
            state.PauseTiming();
            auto opened = openedByStore(clients, next, password);
            window.state.BancoDados.reset();
            window.state.openFile = QFile::encodeName(clients.path(next));
            window.state.BancoDados = std::move(opened);
            next = 1 - next;
            state.ResumeTiming();
            window.menu->fileMenu()->noteOpenFile();
        }
    })->Iterations(16);
    // The company's name alone, read from a file just opened by the store
    // (outside the timing, as for step:note-open-file).
    add("step:company-name", [](benchmark::State &state) {
        const Clients clients;
        const QByteArray password = store::databasePassword();
        std::shared_ptr<store::Database> open;
        int next = 0;
        for (auto _ : state) {
            state.PauseTiming();
            auto opened = openedByStore(clients, next, password);
            open.reset();
            open = std::move(opened);
            next = 1 - next;
            state.ResumeTiming();
            const core::Result<QString> name = store::companyName(*open);
            if (!name)
                bench::fail(name.error().description);
        }
    })->Iterations(16);
    // The recent list alone: one file put at its top, the settings written
    // to disk (QSettings::sync: a lock file and a new ini file, each synced).
    add("step:recent-list", [](benchmark::State &state) {
        const Clients clients;
        const std::unique_ptr<QSettings> settings = ui::programSettings();
        app::RecentFiles recent(*settings);
        int next = 0;
        for (auto _ : state) {
            recent.add(clients.path(next), QStringLiteral("Metalúrgica Exemplo Ltda"));
            next = 1 - next;
        }
    });
}

} // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::keepSettingsAway();
    QApplication application(argc, argv);
    app::usePortugueseLocale();
    bench::failOnMessageBoxes();

    // The main window shown once, and a change made, before any figure: what
    // a process does only once is in none of them.
    {
        const Clients clients;
        MainWindowOnA window(clients);
        window.menu->fileMenu()->openAssessment(clients.path(1));
    }
    registerFigures();
    registerSteps();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
