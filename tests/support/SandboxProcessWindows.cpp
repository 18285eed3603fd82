// RunProgram on Windows: CreateProcess with three pipes, each drained by a thread of its own so
// that a child filling one pipe never waits on us while we wait on another.
#if defined(_WIN32)

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <thread>

#include "tests/support/SandboxProcess.h"

namespace {

std::wstring Wide(std::string_view text) {
    const int size = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// One word of a command line as the C runtime splits it again: quoted, with the backslashes
// before a quote (and before the closing quote) doubled.
void AppendQuoted(std::wstring& line, const std::wstring& word) {
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// Our environment with `changes` applied, as the NUL-separated block CreateProcess takes.
std::wstring ChildEnvironment(const std::map<std::string, std::string>& changes) {
    std::wstring block;
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        // Entries such as "=C:=C:\dir" name no variable that a change could mean.
        const std::wstring_view name = text.substr(0, text.find(L'=', 1));
        const bool changed = std::any_of(changes.begin(), changes.end(), [&](const auto& change) {
            return SameName(name, Wide(change.first));
        });
        if (!changed) block.append(text).push_back(L'\0');
    }
    FreeEnvironmentStringsW(own);
    for (const auto& [name, value] : changes)
        if (!value.empty()) block.append(Wide(name + "=" + value)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

// The child's end is inherited; ours is not.
bool MakePipe(Pipe& pipe, bool child_reads) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) return false;
    return SetHandleInformation(child_reads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
}

void CloseHandleIfOpen(HANDLE& handle) {
    if (handle != nullptr) CloseHandle(handle);
    handle = nullptr;
}

// What the child wrote, with its text-mode line breaks turned back into "\n".
void Drain(HANDLE pipe, std::string& text) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    std::string::size_type at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos) text.erase(at, 1);
}

}  // namespace

ProcessResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, std::string_view input,
                         const std::map<std::string, std::string>& environment,
                         int timeout_seconds) {
    ProcessResult result;
    Pipe in, out, err;
    if (!MakePipe(in, true) || !MakePipe(out, false) || !MakePipe(err, false)) return result;

    // A path such as /work/build/x.exe is taken on the current drive.
    const std::filesystem::path file = std::filesystem::absolute(program);
    std::wstring command_line;
    AppendQuoted(command_line, file.wstring());
    for (const std::string& argument : arguments) {
        command_line += L' ';
        AppendQuoted(command_line, Wide(argument));
    }
    std::wstring env = ChildEnvironment(environment);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION child = {};
    const bool started = CreateProcessW(file.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, env.data(),
                                        nullptr, &startup, &child);
    CloseHandleIfOpen(in.read);
    CloseHandleIfOpen(out.write);
    CloseHandleIfOpen(err.write);
    if (!started) {
        for (HANDLE* handle : {&in.write, &out.read, &err.read}) CloseHandleIfOpen(*handle);
        return result;
    }

    std::string out_text;
    std::thread writer([&] {
        DWORD written = 0;
        std::size_t at = 0;
        while (at < input.size() &&
               WriteFile(in.write, input.data() + at, static_cast<DWORD>(input.size() - at),
                         &written, nullptr))
            at += written;
        CloseHandleIfOpen(in.write);
    });
    std::thread out_reader([&] { Drain(out.read, out_text); });
    std::thread err_reader([&] { Drain(err.read, result.err); });

    const DWORD timeout_ms = static_cast<DWORD>(timeout_seconds) * 1000;
    const bool exited = WaitForSingleObject(child.hProcess, timeout_ms) == WAIT_OBJECT_0;
    if (!exited) TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    writer.join();
    out_reader.join();
    err_reader.join();
    for (HANDLE* handle : {&out.read, &err.read, &child.hProcess, &child.hThread})
        CloseHandleIfOpen(*handle);

    result.out = SplitLines(out_text);
    result.status = exited ? static_cast<int>(code) : -1;
    return result;
}

#endif  // _WIN32
