#pragma once

#include "core/Result.h"

#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>

class QMainWindow;
class QMenu;

namespace store {
class Database;
}

namespace app {

struct ProgramState;

// The menu "Arquivo": every assessment is a file of its own, made, opened and
// copied here, and found again in the list of recent files. The open file is
// the program's BancoDados; changing file lets go of the old one entirely
// (its handle and its lock) before the new one is used, and a file that cannot
// be opened leaves the one open before as it was.
class FileMenu final : public QObject {
    Q_OBJECT

public:
    FileMenu(ProgramState &state, QMainWindow *window);
    ~FileMenu() override;

    QMenu *menu() const { return mnuArquivo_; }

    // Opens the file at `path` as the open assessment (the checks of the
    // start-up's opening), or shows why not: an "Erro" box, or, for a file
    // another copy has open, a box that says so. True when it is open.
    bool openAssessment(const QString &path);
    // The same, for a name in the system's bytes, which need not be UTF-8.
    bool openAssessment(const QByteArray &nativePath);

    // The window's title for the open file, and the open file at the top of
    // the recent list with its company's name. Called after the start-up's
    // opening and whenever the company record may have changed.
    void noteOpenFile();

    // The box for a file that another copy has open.
    static void showFileInUse(QWidget *parent, const core::Error &error);

Q_SIGNALS:
    // A new, empty assessment became the open file.
    void newAssessmentOpened();

private:
    void mnuNova_Click();
    void mnuAbrir_Click();
    void mnuCopia_Click();
    void openRecent(const QByteArray &nativePath);
    void buildMenu();
    // Each entry, marked unavailable when its folder is absent (only when
    // `lookAtFolders`).
    void fillRecentMenu(bool lookAtFolders);
    void takeDatabase(std::shared_ptr<store::Database> database);
    void updateTitle();
    QString openFilePath() const;
    QString companyOfOpenFile() const;
    // openAssessment(), telling what failed.
    core::Status openShowingFailure(const QByteArray &native);
    QString chooseFile(const QString &name, const QString &title, const QString &proposedPath,
                       bool saving);
    // A new file or a copy that could not be written: another copy holds the
    // target, or the reason, after `what` happened.
    void showWriteFailure(const QString &title, const QString &what, const core::Error &error);
    // True when `target` may be written: it is not the open file itself,
    // which is refused in a box.
    bool targetIsNotTheOpenFile(const QString &target, const QString &title);

    ProgramState &state_;
    QMainWindow *window_;
    std::unique_ptr<QSettings> settings_;
    QMenu *mnuArquivo_ = nullptr;
    QMenu *mnuRecentes_ = nullptr;
};

// The folder proposed for new assessments: Quvera in the user's documents
// folder, made when missing.
QString assessmentsFolder();

} // namespace app
