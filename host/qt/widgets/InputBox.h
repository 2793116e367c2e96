#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tav {

// A modal box asking for a number: message (lines broken by "\r\n"), title and
// initial text; typing is limited to what a decimal number is written with. The
// text typed when OK is pressed; nothing on Cancel.
std::optional<QString> AskNumber(QWidget* parent, const QString& message, const QString& title,
                                 const QString& initialText);
// The same box for any text.
std::optional<QString> AskText(QWidget* parent, const QString& message, const QString& title,
                               const QString& initialText);

} // namespace tav
