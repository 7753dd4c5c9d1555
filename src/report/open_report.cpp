/*
 * Keeps the open report's text, project, room form, file identity and room index in step with each
 * other. New, Open and restore replace this state. Room corrections go through corrections_, and a
 * project brought by a change, undo or redo is handed to followProject, so that record, form and
 * description move together. Lookups by line or number go through rooms(), which first brings its
 * cached index up to date with the text.
 */
#include "open_report.h"

#include "core/error.h"
#include "core/gbk.h"
#include "report/report_header.h"

namespace hestrel {

// A room still on the sheet counts even right after a save, since it enters the report only at
// NextRoom.
bool OpenReport::unsaved() const {
    return calculation_.report.isModified() || !calculation_.sheet.RoomSheet.text().empty();
}

void OpenReport::fillProject(const ProjectEntries& entries) {
    ProjectRecord candidate = calculation_.JZCS;
    try {
        fillFromEntries(candidate, entries);
    } catch (const Error&) {
        // A bad addition stops the fill where it stands, the fields before it taken, as the
        // record has always been filled: the same fill fails the same way.
        fillFromEntries(calculation_.JZCS, entries);
        throw;
    }
    checkHeaderReopens(candidate).value();
    calculation_.JZCS = candidate;
}

void OpenReport::newReport() {
    active_ = true;
    WriteProjectHeader(calculation_.report, calculation_.JZCS, calculation_.sheet);
    // A new report has no file yet: Save must never write it over the one opened before.
    path_.clear();
    onDisk_.reset();
    RoomEntry& entry = calculation_.entry;
    entry.projectReady();
    showDescription(calculation_.JZCS);
    entry.showIndoorTemperature(calculation_.JZCS.nWenDu);
    entry.followProjectTemperatures();
}

void OpenReport::open(const std::string& path) {
    // Read before active_ is overwritten; it decides below whether the form is given the earlier
    // project or nullopt.
    const bool hadProject = active_;
    active_ = true;
    FileIdentity read;
    calculation_.report.load(readReportFile(path, &read));
    // Set only after the load, so a file that cannot be read leaves the old path and identity in
    // place.
    path_ = path;
    onDisk_ = read;
    calculation_.entry.projectReady();
    const std::string& text = calculation_.report.text();
    const Result<int> header = checkHeader(std::string_view(text).substr(0, rooms().headerEnd));
    const HeaderReading reading = ReadProjectHeader(text, calculation_.JZCS);
    const ProjectRecord before = calculation_.JZCS;
    // Assigned before the throw, so the fields read up to the stopping factor are kept while the
    // steps after it are skipped.
    calculation_.JZCS = reading.project;
    if (reading.stopped) throw *reading.stopped;
    calculation_.sheet.RoomNo = reading.nextRoom;
    calculation_.entry.setRoomNumber(std::to_string(reading.nextRoom));
    calculation_.entry.followProjectDefaults(hadProject ? std::optional(before) : std::nullopt);
    // A header out of place reads without a word, its values from the wrong lines: the user
    // is told, as the command line tells, and sees the text.
    if (!header) throw Error(ErrorKind::NotAReport, path, header.error().what());
}

bool OpenReport::mustAskBeforeWriting(const std::string& path) const {
    return !path_.empty() && onDisk_ && sameFile(path, path_) && changedOnDisk(path_, *onDisk_);
}

void OpenReport::write(const std::string& path) {
    FileIdentity written;
    writeReportFile(path, calculation_.report.text(), &written);
    // A copy written elsewhere leaves onDisk_ alone, as it describes the file at path_, which
    // mustAskBeforeWriting compares against.
    if (!path_.empty() && sameFile(path, path_)) onDisk_ = written;
}

void OpenReport::save(const std::string& path) {
    write(path);
    calculation_.report.clearModified();
}

void OpenReport::saveAs(const std::string& path) {
    FileIdentity written;
    writeReportFile(path, calculation_.report.text(), &written);
    path_ = path;
    onDisk_ = written;
    calculation_.report.clearModified();
}

HeaderReading OpenReport::headerProject() const {
    const std::string& text = calculation_.report.text();
    // Starts from a default record, not JZCS, so no value of the current project slips in; cutting
    // the text at headerEnd keeps room lines out.
    return ReadProjectHeader(std::string_view(text).substr(0, rooms().headerEnd), ProjectRecord{});
}

ProjectChange OpenReport::changeProject(const ProjectRecord& after,
                                        const std::set<size_t>& switchedOff) const {
    return hestrel::changeProject(calculation_.report.text(), after, switchedOff);
}

void OpenReport::applyProjectChange(ProjectChange change) {
    // An unchanged text records no undo step, yet the project is still followed. JZCS is passed as
    // the project before the change, so this must run before followProject overwrites it.
    if (change.report != calculation_.report.text()) {
        corrections_.changeProject(calculation_.report, std::move(change.report), calculation_.JZCS,
                                   change.after);
    }
    followProject(change.after);
}

EditableRoom OpenReport::editableRoom(const RoomBlock& block) const {
    return hestrel::editableRoom(calculation_.report.text(), block,
                                 headerProject().project.jzCengShu);
}

void OpenReport::replaceRoom(const RoomBlock& block, const std::string& bytes) {
    // The name is read before the replacement, while the block's offsets still fit the text.
    corrections_.replaceRoom(calculation_.report, block, bytes, "修改房间 " + roomName(block));
}

void OpenReport::deleteRoom(const RoomBlock& block) {
    corrections_.deleteRoom(calculation_.report, block, "删除房间 " + roomName(block));
}

bool OpenReport::undo() {
    // A non-null result is the project this step brings back. A step that touched only a room
    // gives null, so returning false does not mean that nothing was undone.
    const ProjectRecord* project = corrections_.undo(calculation_.report);
    if (project) followProject(*project);
    return project != nullptr;
}

bool OpenReport::redo() {
    const ProjectRecord* project = corrections_.redo(calculation_.report);
    if (project) followProject(*project);
    return project != nullptr;
}

void OpenReport::followProject(const ProjectRecord& project) {
    const ProjectRecord before = calculation_.JZCS;
    calculation_.JZCS = project;
    calculation_.entry.followProjectChange(before);
    showDescription(project);
}

void OpenReport::showDescription(const ProjectRecord& project) {
    description_ = oneLine(gbk::toUtf8(project.jzXinXi));
}

// Updates the cached index by the least work that fits: unchanged text returns it as is, an append
// reindexes from the last block, another edit is tried with applyEdit, and a replaced text, an
// index without blocks or a failed applyEdit means indexing afresh. The same object is changed in
// place, so a block position kept from an earlier call may no longer fit.
const RoomIndex& OpenReport::rooms() const {
    const TextDoc& report = calculation_.report;
    const TextChanges changes = report.changesSince(indexed_);
    if (changes.none()) return rooms_;
    indexed_ = report.mark();
    const std::string& text = report.text();
    if (!changes.replaced && !rooms_.blocks.empty()) {
        const TextEdit edit = changes.combined(text);
        if (edit.isAppend()) {
            // The last block read again (closed without its empty line, it takes what follows)
            // and the new ones after it.
            const RoomBlock last = rooms_.blocks.back();
            rooms_.blocks.pop_back();
            for (const RoomBlock& block : indexBlocks(text, last.begin, last.firstLine)) {
                rooms_.blocks.push_back(block);
            }
            return rooms_;
        }
        if (applyEdit(rooms_, text, edit)) return rooms_;
    }
    rooms_ = indexRooms(text);
    return rooms_;
}

std::optional<RoomBlock> OpenReport::roomAtLine(int line) const {
    const RoomIndex& index = rooms();
    const std::optional<size_t> block = blockAtLine(index, line);
    if (!block || !index.blocks[*block].hasRoom()) return std::nullopt;
    return index.blocks[*block];
}

std::optional<RoomBlock> OpenReport::nextRoomNumbered(std::string_view number,
                                                      int shownLine) const {
    const RoomIndex& index = rooms();
    const std::vector<size_t> numbered = roomsNumbered(index, calculation_.report.text(), number);
    if (numbered.empty()) return std::nullopt;
    for (size_t block : numbered) {
        if (index.blocks[block].roomLine > shownLine) return index.blocks[block];
    }
    return index.blocks[numbered.front()];
}

std::string OpenReport::roomName(const RoomBlock& block) const {
    const std::string_view text = calculation_.report.text();
    const std::optional<RoomHeaderTexts> header =
        readRoomHeader(text.substr(block.headerBegin, block.headerEnd - block.headerBegin));
    if (!header) return {};
    return gbk::toUtf8(header->roomNumber) + ' ' + gbk::toUtf8(header->roomType);
}

WorkingState OpenReport::workingState() const {
    WorkingState state;
    state.reportModified = calculation_.report.isModified();
    state.filePath = path_;
    state.onDisk = onDisk_;
    // Kept apart from the project because open replaces JZCS without touching description_, so it
    // cannot be derived from the record again.
    state.description = description_;
    state.panelsShown = active_;
    state.project = calculation_.JZCS;
    state.sheet = calculation_.sheet;
    state.form = calculation_.entry.form();
    return state;
}

void OpenReport::restore(const WorkingState& state, std::string report) {
    calculation_.JZCS = state.project;
    calculation_.sheet = state.sheet;
    calculation_.entry.restoreForm(state.form);
    calculation_.report.restore(std::move(report), state.reportModified);
    path_ = state.filePath;
    onDisk_ = state.onDisk;
    description_ = state.description;
    // Panels already shown stay shown, even when the restored state had none.
    active_ = active_ || state.panelsShown;
}

}  // namespace hestrel
