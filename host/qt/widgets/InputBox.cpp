#include "host/qt/widgets/InputBox.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace tav {

namespace {

std::optional<QString> ask(QWidget* parent, const QString& message, const QString& title,
                           const QString& initialText, bool number) {
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    dialog.setTextValue(initialText);
    // The question is shown as it stands, never as markup.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    auto* edit = dialog.findChild<QLineEdit*>();
    if (edit && number) {
        // Every prefix of a number is acceptable, so the box never refuses OK;
        // the reader takes the leading whole number of what was typed.
        static const QRegularExpression number(QStringLiteral("[-+]?[0-9]*\\.?[0-9]*"));
        edit->setValidator(new QRegularExpressionValidator(number, edit));
    }
    // The question must be seen above the always-on-top reader.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace

std::optional<QString> AskNumber(QWidget* parent, const QString& message, const QString& title,
                                 const QString& initialText) {
    return ask(parent, message, title, initialText, true);
}

std::optional<QString> AskText(QWidget* parent, const QString& message, const QString& title,
                               const QString& initialText) {
    return ask(parent, message, title, initialText, false);
}

} // namespace tav
