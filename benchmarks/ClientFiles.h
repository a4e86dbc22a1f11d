#pragma once

#include <QString>

// Two clients' assessment files, as "Nova avaliação" makes them, each with its
// company's name stored (the recent list shows it): the files that the change
// of open file goes between.
namespace bench {

// The two files' names in `folder`: A (index 0) and B (index 1).
QString clientFilePath(const QString &folder, int index);

// Makes both files in `folder` (which exists); ends the process on failure.
void makeClientFiles(const QString &folder);

// Points the user's settings at a folder of their own when the environment
// names none (XDG_CONFIG_HOME), so that no run writes the recent list into a
// real home. Called before QApplication is made; the folder is removed when
// the process ends.
void keepSettingsAway();

} // namespace bench
