#pragma once

#include <QSettings>

#include <memory>

namespace ui {

// The user's settings of the program: ~/.config/quvera/quvera.ini (under
// XDG_CONFIG_HOME when that is set). Only what a user would expect to be
// remembered: recent files, folders, choices; never a password or an answer.
std::unique_ptr<QSettings> programSettings();

} // namespace ui
