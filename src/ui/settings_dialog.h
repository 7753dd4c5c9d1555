#pragma once

#include <QDialog>
#include <map>
#include <optional>

#include "project_record.h"

class QPlainTextEdit;
class QTabWidget;

namespace hestrel::ui {

class ListField;
class Prompts;

// The project settings (工程设置): four pages of lists with typical values and the project's
// description. 确定 fills the project record; the fields keep what they hold between showings,
// after 确定 and 取消 alike, and nothing else writes them. A second one (修改工程参数) changes
// the open report's project: it shows what the report's header holds each time.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(ProjectRecord& project, Prompts& prompts, QWidget* parent = nullptr,
                   const QString& name = QStringLiteral("PagesDlg"),
                   const QString& caption = QStringLiteral("工程设置"));

    ListField* field(const char* name);
    // Fills every field with the text that writes the project's header again: the header's
    // texts as they are, the additions as whole percent ("+10"). 确定 then takes only a change
    // of that project that its report can take: every number it changes a number, a storey
    // count that gives rooms their totals.
    void showProject(const ProjectRecord& project);
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    QWidget* buildProjectPage();
    QWidget* buildClimatePage();
    QWidget* buildCoefficientsPage();
    QWidget* buildOrientationPage();
    QWidget* group(const QString& name, const QString& title,
                   const std::vector<std::tuple<const char*, QString, QStringList>>& rows);
    void coupleDensityToTemperature();
    void confirm();

    ProjectRecord& project_;
    std::optional<ProjectRecord> shown_;  // the report's project that the fields change
    Prompts& prompts_;
    QTabWidget* pages_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    std::map<std::string, ListField*> fields_;
};

}  // namespace hestrel::ui
