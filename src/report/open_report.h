#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/calculation.h"
#include "report/project_change.h"
#include "report/recovery_record.h"
#include "report/report_file.h"
#include "report/report_header.h"
#include "report/report_rooms.h"
#include "report/room_corrections.h"

namespace hestrel {

// The report the program has open, and the one owner of everything that belongs to it: its
// text, its project and the room being entered on its sheet (in the calculation, which it alone
// writes), its file and what that file held when it was last read or written, the description
// the status bar shows, the corrections with their undo and redo, and the room index, which
// follows the text as it changes. Windows read it and reach its operations through the
// controller that wraps it; an operation that fails throws where it stops and keeps what it did
// before.
class OpenReport {
public:
    OpenReport() = default;
    // The room form refers to the project and the sheet beside it: one of each, never copied.
    OpenReport(const OpenReport&) = delete;
    OpenReport& operator=(const OpenReport&) = delete;

    const Calculation& calculation() const { return calculation_; }
    const TextDoc& text() const { return calculation_.report; }
    const ProjectRecord& project() const { return calculation_.JZCS; }
    // The report's file as the system names it; empty for a report never saved.
    const std::string& path() const { return path_; }
    // A project was made or opened, so that rooms can be entered (the panels are shown).
    bool isActive() const { return active_; }
    bool isModified() const { return calculation_.report.isModified(); }
    // The report is changed or a room stands on the sheet: something a crash would lose.
    bool unsaved() const;
    // The project description as the status bar shows it since the last New or project change
    // (UTF-8, on one line); Open leaves it as it was.
    const std::string& description() const { return description_; }

    // The settings dialog's 确定 for a new project: the entries fill the project record in
    // record order. A bad addition stops the fill where it stands, the fields before it taken; a
    // project whose header would not open again as written is refused before the record takes
    // any value.
    void fillProject(const ProjectEntries& entries);
    // New: the project's header in an emptied report, which has no file until it is saved.
    void newReport();
    // Open: the file's bytes become the report and its header the project. A file that cannot
    // be read leaves the report as it was; a header that stops at a factor leaves the fields
    // read before it and throws its error; a header not as the program writes it (a line out
    // of place) throws ErrorKind::NotAReport with the reason once it is read, the text shown.
    void open(const std::string& path);

    // Whether writing to `path` must ask first: it is the report's own file and another program
    // has written it since it was read or written here.
    bool mustAskBeforeWriting(const std::string& path) const;
    // Writes the report to `path`; when that is the report's file, what it holds is kept.
    void write(const std::string& path);
    // Save: written, and the report is no longer changed.
    void save(const std::string& path);
    // Save As: written, and `path` becomes the report's file.
    void saveAs(const std::string& path);

    // The project as the report's header gives it, for entering its rooms again, and what
    // stopped the reading, if something did.
    HeaderReading headerProject() const;
    // 参数: what entering every room under `after` gives (`switchedOff`: the rooms whose
    // hidden storey switch the user says was off).
    ProjectChange changeProject(const ProjectRecord& after,
                                const std::set<size_t>& switchedOff = {}) const;
    // The change put in place as one step that undo takes back; the project follows it.
    void applyProjectChange(ProjectChange change);

    // A finished room as the room editor takes it, or why it cannot be corrected.
    EditableRoom editableRoom(const RoomBlock& block) const;
    void replaceRoom(const RoomBlock& block, const std::string& bytes);
    void deleteRoom(const RoomBlock& block);
    bool canUndo() const { return corrections_.canUndo(calculation_.report); }
    bool canRedo() const { return corrections_.canRedo(calculation_.report); }
    // What undo or redo would take back or do again, as the user names it (UTF-8).
    std::string undoName() const { return corrections_.undoName(calculation_.report); }
    std::string redoName() const { return corrections_.redoName(calculation_.report); }
    // Each returns whether the step changed the project, which then follows.
    bool undo();
    bool redo();

    // The room blocks as the text holds them now, followed from the last look.
    const RoomIndex& rooms() const;
    // The room whose block holds a line (counted from 1); none in the header or in lines of
    // no room.
    std::optional<RoomBlock> roomAtLine(int line) const;
    // The room numbered `number` (GBK): the first one after the line `shownLine`, or the first
    // of all after the last. None when no room has that number.
    std::optional<RoomBlock> nextRoomNumbered(std::string_view number, int shownLine) const;
    // "101 客厅" as the room's header line names it (UTF-8), empty when it does not read.
    std::string roomName(const RoomBlock& block) const;

    // The room being entered: the user's edits of its form, each kept as typed.
    void setRoomType(std::string text) { calculation_.entry.setRoomType(std::move(text)); }
    void setRoomNumber(std::string text) { calculation_.entry.setRoomNumber(std::move(text)); }
    void setIndoorTemperature(std::string text) {
        calculation_.entry.setIndoorTemperature(std::move(text));
    }
    void chooseKind(int position) { calculation_.entry.chooseKind(position); }
    void typeKind(std::string text) { calculation_.entry.typeKind(std::move(text)); }
    void setField(int index, std::string text) {
        calculation_.entry.setField(index, std::move(text));
    }
    void setConsiderStoreys(bool on) { calculation_.entry.setConsiderStoreys(on); }
    // The room operations on its sheet; NextRoom closes the room into the report.
    void StartRoom() { calculation_.entry.StartRoom(); }
    void AddElement() { calculation_.entry.AddElement(); }
    void ComputeRoomTotals() { calculation_.entry.ComputeRoomTotals(); }
    void NextRoom() { calculation_.entry.NextRoom(calculation_.report); }
    void ClearRoom() { calculation_.entry.ClearRoom(); }

    // Everything beside the report that a later run needs to go on where this one is.
    WorkingState workingState() const;
    // A recovered run: the state and the report as they were kept.
    void restore(const WorkingState& state, std::string report);

private:
    void followProject(const ProjectRecord& project);
    void showDescription(const ProjectRecord& project);

    Calculation calculation_;
    std::string path_;
    std::optional<FileIdentity> onDisk_;  // what the report's file held when read or written
    bool active_ = false;
    std::string description_;
    RoomCorrections corrections_;
    // The room index and where in the text it was made; followed when asked.
    mutable RoomIndex rooms_;
    mutable TextDoc::Mark indexed_;
};

}  // namespace hestrel
