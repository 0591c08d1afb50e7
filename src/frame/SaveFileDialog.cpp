#include "frame/SaveFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

namespace quarn::shortcut::frame {

QString QtFileFilter(const std::string& AWindowsFilter) {
  const QStringList parts = QString::fromStdString(AWindowsFilter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // The description names its patterns already; Qt reads them from the last parentheses, so these go.
    static const QRegularExpression kPatterns(QStringLiteral(R"(\s*\([^()]*\)\s*$)"));
    description.remove(kPatterns);
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");  // a file without a dot is a file too
    }
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QStringLiteral(")");
  }
  return filters.join(QStringLiteral(";;"));
}

platform::Desktop::SaveFileChooser QtSaveFileChooser() {
  return [](const platform::SaveFileRequest& ARequest) -> std::optional<std::string> {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(ARequest.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QtFileFilter(ARequest.filter));
    dialog.setDefaultSuffix(QString::fromStdString(ARequest.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
  };
}

}  // namespace quarn::shortcut::frame
