#pragma once

#include <QDialog>
#include <string>

#include "core/project_record.h"
#include "core/room_replay.h"
#include "core/text_doc.h"

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace hestrel::ui {

class ListField;
class Prompts;
class ReportView;

// The heading of an element line's input field (0 to 5): 宽(米) ... 其它附加, or for the
// infiltration line 长(米) ... 换气时间.
QString fieldHeading(bool infiltration, int field);

// 修改房间: a finished room's header texts, storey switch and element lines, as they were
// entered. 确定 makes the room's block by entering it again, and keeps it for the caller; the
// preview shows that block while the user edits.
class RoomEditor : public QDialog {
    Q_OBJECT
public:
    // `project` gives the storey count and the defaults of lines added.
    RoomEditor(QWidget* owner, const ProjectRecord& project, const RoomInput& room,
               Prompts& prompts);

    // The block 确定 made (empty before).
    const std::string& block() const { return block_; }
    // The room as the controls hold it now; a text that GBK cannot hold stops it with an Error.
    RoomInput room() const;

    enum Column { KindColumn = 0, FirstField = 1 };

public slots:
    void accept() override;

private:
    void buildHeader();
    void buildLines(const RoomInput& room);
    void buildButtons();
    // The column titles for the line in `row`.
    void showHeadings(int row);
    void setLine(int row, const RoomInput::Line& line);
    void addLine();
    void removeLine();
    void moveLine(int step);
    // Fields 4 to 6 of a row from its kind's defaults, as the room panel gives them.
    void applyDefaults(int row, int kind);
    void updatePreview();
    int infiltrationRow() const;

    const ProjectRecord& project_;
    Prompts& prompts_;
    QLineEdit* type_ = nullptr;
    QLineEdit* number_ = nullptr;
    ListField* indoor_ = nullptr;
    QCheckBox* storeys_ = nullptr;
    QTableWidget* lines_ = nullptr;
    ListField* addKind_ = nullptr;
    TextDoc previewText_;  // the block 确定 would write, or why there is none
    ReportView* preview_ = nullptr;
    std::string block_;
};

}  // namespace hestrel::ui
