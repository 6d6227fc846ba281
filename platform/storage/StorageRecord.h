#pragma once
// Local-storage records: a named set of typed fields, read once when opened and
// written whole when flushed. Each record is one JSON file in the per-user folder
// of the application (company and file name of its identity).
//
// Safety:
//  - any record name maps to one file name inside the folder (no separators, no
//    "..", no control characters; distinct names never share a file);
//  - a flush writes a temporary file, syncs it and renames it over the record,
//    keeping the previous version as "<file>.bak", but only when that version
//    was read or written whole in this run; the backup is replaced by a
//    rename, never written in place;
//  - a file that cannot be read or parsed (or is not a regular file, or is over
//    MAX_RECORD_BYTES) is moved aside and reported; the record is then taken
//    from its backup when that reads whole (traced), else it opens empty; no
//    flush ever overwrites the damaged file;
//  - a record whose file is missing while its backup reads whole is taken from
//    the backup;
//  - the temporary file is made new, never opened through a link;
//  - only classes marked storable are made from a record.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Dynamic.h"

namespace platform {

enum class FlushStatus { FLUSHED, PENDING };

struct FlushResult {
    bool ok = false;
    FlushStatus status = FlushStatus::FLUSHED;  // when ok
    std::string error;                          // when not ok
};

class StorageRecord : public runtime::Object {
public:
    enum class OpenState { Missing, Loaded, Unreadable };

    // A record file larger than this is refused (set aside, the record opens
    // empty); so is one that is not a regular file.
    static constexpr std::size_t MAX_RECORD_BYTES = 1 << 20;
    // Damaged files kept aside per record ("<file>.unreadable-1" ..); past
    // that the oldest is replaced.
    static constexpr int MAX_SET_ASIDE = 5;

    // Opens (and on first use reads) the record; the same object for the same name
    // for the rest of the run.
    static runtime::Ref<StorageRecord> open(std::string_view name);

    const std::string& name() const noexcept { return name_; }
    // The record's fields, in the order the record lists them.
    const runtime::Ref<runtime::Map>& data() const noexcept { return data_; }
    OpenState openState() const noexcept { return state_; }
    // Where an unreadable file was moved (empty otherwise).
    const std::filesystem::path& setAsidePath() const noexcept { return setAside_; }
    // The fields were taken from the backup, not from the record's own file.
    bool restoredFromBackup() const noexcept { return restored_; }

    // The fields of the backup when it reads whole; null otherwise.
    runtime::Ref<runtime::Map> readBackup() const;
    // Takes the fields from the backup (a record the game rejects, say), traced;
    // false, with the fields unchanged, when the backup does not read whole.
    // From then on the record's own file never becomes the backup.
    bool restoreBackup();

    // Writes the whole record now. Never throws.
    FlushResult flush();
    // Removes every field, the file and its backup.
    void clear();

    std::filesystem::path filePath() const;

    std::filesystem::path backupPath() const;

private:
    explicit StorageRecord(std::string name);
    void load();
    bool takeBackup();

    // The file this run read or wrote whole, by device, inode, size and time.
    struct FileId {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modified = 0;
        bool operator==(const FileId&) const = default;
    };

    std::string name_;
    runtime::Ref<runtime::Map> data_;
    OpenState state_ = OpenState::Missing;
    std::filesystem::path setAside_;
    bool damagedInPlace_ = false;  // a damaged file that could not be moved aside
    bool restored_ = false;
    std::optional<FileId> whole_;
};

// The folder of the records and the application identity that names it.
class LocalStorage {
public:
    // Company and file name of the application ("Quarvel", "Vextorra").
    static void setIdentity(std::string company, std::string file);
    // Overrides the folder (tests); empty restores the per-user folder.
    static void setFolder(std::filesystem::path folder);
    // The per-user folder; when it cannot be made, a private folder made for
    // this run (said once on standard error, with the word that nothing saved
    // in it is kept) and removed when the process ends, with the files this
    // code wrote there and nothing else.
    static std::filesystem::path folder();
    // Resolves the per-user folder once, to an absolute path, and keeps it for
    // the run (until setFolder or the next call): a relative setting of the
    // user's data folder then means the same folder after the working folder
    // changes. The folder.
    static std::filesystem::path settleFolder();
    // Holds the lock of the folder for the rest of the run (or until
    // releaseFolder): one game per per-user folder. The folder itself is
    // locked, and the entry at "game.lock" with it when that is a file or a
    // folder (never through a link). False, with the reason, when another
    // process holds either.
    static bool lockFolder(std::string* why);
    static void releaseFolder();
    // Tests: the private folder made so far is removed, and the next one is
    // made new.
    static void forgetFallbackFolder();
    // The file name (without folder) that stores the record of this name.
    static std::string fileNameFor(std::string_view recordName);
    // Forgets the records opened so far, so that the next open reads the disk again
    // (as a new run would).
    static void forgetOpenRecords();

    // Classes that a record may make from its "$class" entries; objects of any
    // other class are read back as maps of their fields.
    static void markStorable(std::string_view className);
    static bool isStorable(std::string_view className);

    // Fault injection for tests: the next flushes stop at the given point, or
    // (NoHardLink) find no hard links, as on a file system without them.
    enum class Fault { None, FailWrite, StopBeforeRename, NoHardLink };
    static void setFaultForTesting(Fault f);
};

// JSON form of record values (shared by the record file and its tests).
std::string encodeRecordData(const runtime::Map& data);  // throws runtime::ScriptError
runtime::Ref<runtime::Map> decodeRecordData(std::string_view text);  // throws runtime::ScriptError

}  // namespace platform
