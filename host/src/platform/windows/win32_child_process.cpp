#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/paths.h"
#include "platform/windows/win32_text.h"

namespace orvek::platform {
namespace {

class Win32ChildProcess final : public ChildProcess {
 public:
  Win32ChildProcess(const PROCESS_INFORMATION& info, HANDLE job) : info_(info), job_(job) {}

  ~Win32ChildProcess() override {
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
    if (job_ != nullptr) CloseHandle(job_);  // ends the process too, if it still runs
  }

  long pid() const override { return static_cast<long>(info_.dwProcessId); }

  void terminate_and_wait() override {
    // Refused with access denied when the process has already ended: nothing left to do.
    TerminateProcess(info_.hProcess, 1);
    WaitForSingleObject(info_.hProcess, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(info_.hProcess, &exit_code);  // read for completeness; no one asks for it
  }

 private:
  PROCESS_INFORMATION info_;
  HANDLE job_;
};

// A job that ends its processes when its last handle closes. The host holds the only
// handle (it is not inheritable), so the system ends the agent whenever the host ends,
// however it ends. Null if the system refuses one.
HANDLE kill_on_close_job() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// Quotes one argument so that the C runtime's command-line parser gives it back intact.
void append_quoted(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count double before a quote, which is itself escaped.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');  // before the closing quote
  line += L'"';
}

// The inherited environment block without the added names (compared regardless of case),
// then each name=value; the block ends with two NULs.
std::wstring environment_block(const LaunchRequest& request) {
  std::vector<std::wstring> names;
  for (const auto& added : request.environment) names.push_back(to_wide(added.first));
  std::wstring block;
  if (wchar_t* inherited = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring_view text(entry);
      // Entries such as "=C:=C:\work" keep their leading "=" as part of the name.
      const auto equals = text.find(L'=', 1);
      const auto entry_name = text.substr(0, equals);
      const bool replaced = std::ranges::any_of(names, [&](const std::wstring& name) {
        return CompareStringOrdinal(entry_name.data(), static_cast<int>(entry_name.size()), name.data(),
                                    static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
      });
      if (!replaced) block.append(text).push_back(L'\0');
    }
    FreeEnvironmentStringsW(inherited);
  }
  for (const auto& [name, value] : request.environment) block.append(to_wide(name + "=" + value)).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

}  // namespace

Result<std::unique_ptr<ChildProcess>> launch_child(const LaunchRequest& request) {
  const std::wstring program = request.program.wstring();
  std::wstring command_line;
  append_quoted(command_line, program);
  for (const auto& argument : request.arguments) append_quoted(command_line, to_wide(argument));
  std::wstring environment = environment_block(request);
  const std::wstring working_dir = request.working_dir.wstring();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);

  // A bare name goes through the system's program search (which includes PATH); a path
  // is started as it is. CREATE_UNICODE_ENVIRONMENT only says how the block is encoded.
  const bool bare_name = !request.program.has_parent_path();
  // Created suspended so that it runs no code, and starts no process of its own, before
  // it is in the job.
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(bare_name ? nullptr : program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED, environment.data(),
                      working_dir.empty() ? nullptr : working_dir.c_str(), &startup, &info)) {
    return Error{system_message(GetLastError())};
  }
  HANDLE job = kill_on_close_job();
  // Without a job the agent still runs; it is then ended only by the exit handler, as a
  // host that cannot create or join jobs (an old system, a restrictive outer job) allows.
  if (job != nullptr && !AssignProcessToJobObject(job, info.hProcess)) {
    CloseHandle(job);
    job = nullptr;
  }
  auto child = std::make_unique<Win32ChildProcess>(info, job);
  if (ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
    const DWORD error = GetLastError();
    child->terminate_and_wait();
    return Error{system_message(error)};
  }
  return std::unique_ptr<ChildProcess>(std::move(child));
}

}  // namespace orvek::platform
