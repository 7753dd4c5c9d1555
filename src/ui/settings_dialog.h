#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "core/project_fields.h"
#include "core/project_record.h"

class QPlainTextEdit;
class QTabWidget;

namespace hestrel::ui {

class CityLists;
class ListField;
class Prompts;

// The project settings (工程设置): four pages of lists with typical values and the project's
// description. 确定 hands the eighteen entries, in record order, to whoever the dialog fills (the
// open report's project for a new report, a change for 修改工程参数); what that refuses keeps
// the dialog open with the error shown. The fields keep what they hold between showings, after
// 确定 and 取消 alike, and nothing else writes them.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    using Confirm = std::function<void(const ProjectEntries& entries)>;

    SettingsDialog(Prompts& prompts, QWidget* parent, Confirm confirm,
                   const QString& name = QStringLiteral("PagesDlg"),
                   const QString& caption = QStringLiteral("工程设置"));

    ListField* field(const char* name);
    // Fills every field with the text that writes the project's header again: the header's
    // texts as they are, the additions as whole percent ("+10").
    void showProject(const ProjectRecord& project);
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    // A page of the field table's groups that stand on it, top down.
    QWidget* buildPage(size_t number);
    // A group box of the table's fields in the group, each captioned and offering the entries
    // of its row.
    QWidget* group(const SettingsGroupRow& row);
    // The project's description, a text of several lines.
    QWidget* description(const ProjectField& field);
    void coupleDensityToTemperature();
    void confirm();

    Prompts& prompts_;
    Confirm confirm_;
    QTabWidget* pages_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    CityLists* cities_ = nullptr;
    std::map<std::string, ListField*> fields_;
};

}  // namespace hestrel::ui
