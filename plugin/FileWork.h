#pragma once
// A kind of file work as the game thread sees it: one object that owns what the game thread keeps
// of it between two jobs for the writer, attended by the plugin from onLoad on. The stats file,
// the practice journal, the stream files, the progress report and the spreadsheet export are
// each one.
//
// A kind never holds the plugin object. It is made with its doors: the writer's
// (plugin/WriterDoor.h: hand a job over, log) and its own `Needs`, what it reads of the plugin,
// named in its header. Adding a kind means one new object derived from this, one field of the
// plugin made with its doors, and one `Attend` line in onLoad: the plugin then starts it, tells
// it when the figures change and stops it at unload.
#include <filesystem>

class FileWork {
public:
    virtual ~FileWork() = default;

    // As the plugin loads, before the writer starts and before any event is hooked: where its
    // files are under the host folder, and whatever it must read before play.
    virtual void Start(const std::filesystem::path& host_folder) = 0;
    // After anything the overlay shows may have changed: a figure, the shot, a setting.
    virtual void FiguresChanged() {}
    // As the plugin unloads, before the writer finishes: its last work handed over.
    virtual void Stop() {}
};
