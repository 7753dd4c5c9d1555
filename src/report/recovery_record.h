#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// The whole recovery file: the state and then the report, every text byte for byte.
std::string recoveryFile(std::string_view encodedState, std::string_view report);

// Reads a recovery file back. Throws "恢复文件已损坏,无法恢复!" when the bytes are no complete
// recovery file of this program (cut short, or from elsewhere).
WorkingState readRecoveryFile(std::string_view bytes, std::string& report);

}  // namespace hestrel
