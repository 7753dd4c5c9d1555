#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/project_record.h"
#include "core/room_entry.h"
#include "report/report_file.h"

namespace hestrel {

// Everything a run holds beside its report that a later run needs to go on exactly where this
// one stopped: the report's file and flag, the project, the room on the sheet and the panels.
struct WorkingState {
    bool reportModified = false;
    std::string filePath;  // the report's file as the system names it; empty when none
    std::optional<FileIdentity> onDisk;  // what that file held when it was opened or saved
    std::string description;             // the project description the status bar shows (UTF-8)
    bool panelsShown = false;
    ProjectRecord project;
    RoomLoadSheet sheet;
    RoomForm form;
};

// The state in the recovery file's own form, without the report: made where the state lives,
// joined to the report by recoveryFile where the file is written.
std::string encodeWorkingState(const WorkingState& state);

// A recovery file is a whole copy, the state and then the report, every text byte for byte,
// followed by a journal: the steps since that copy, each the report's edits and the state after
// them, appended as they happen so that a room closed in a long report writes about what the
// room adds. A run killed while it appends a step leaves that step cut short: it is read as
// never written.

// The whole copy in the pieces it is written in, so that a long report is not copied for it:
// the state and the report's field name, the report, the end.
struct WholeCopy {
    std::string beginning;
    std::string_view report;
    std::string_view end;
};
WholeCopy wholeCopy(std::string_view encodedState, std::string_view report);
// The same in one text.
std::string recoveryFile(std::string_view encodedState, std::string_view report);

// Bytes of the report replaced since the step before: from `begin`, `removed` bytes gave way
// to `inserted` (an appended room removes nothing at the end).
struct ReportEdit {
    size_t begin = 0;
    size_t removed = 0;
    std::string inserted;
};
// One step of the journal: the edits in the order they were made, each against the text the
// one before it left, and the state after them. Read back whole or not at all.
std::string journalStep(std::string_view encodedState, const std::vector<ReportEdit>& edits);

// Reads a recovery file back: the whole copy with every step of its journal replayed, all but
// a last step cut short. Throws ErrorKind::RecoveryDamaged when the bytes are no recovery file
// of this program (a copy cut short, a step that is not what was written, or from elsewhere),
// ErrorKind::RecoveryTooNew when a newer version of the program wrote them.
WorkingState readRecoveryFile(std::string_view bytes, std::string& report);

}  // namespace hestrel
