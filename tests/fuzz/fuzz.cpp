// fuzz [--seed S] [--seconds N | --inputs N] [--first I] [--reader TEXT] [--folder DIR] [--containers 1]
// fuzz --allocations 1 [--folder DIR]: refuses each allocation of an import, a load and a save in turn instead.
// Feeds damaged inputs to every reader of the library, linked in whole. Input I of seed S is always the same, so a
// finding is replayed with --seed S --first I --inputs 1. The input being fed is also kept as DIR/current.input.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "com/owners.h"
#include "fuzz/allocation_sweep.h"
#include "fuzz/allocations.h"
#include "fuzz/readers.h"
#include "server/object_map.h"

namespace fixtara::fuzz {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSlowInput = std::chrono::seconds(2);
// What an input may make the library hold, beyond what it held before: a fixed room and a multiple of its size.
constexpr std::size_t kRoom = 64 << 20, kBytesPerInputByte = 1000;

struct Options {
    std::uint64_t seed = 1, first = 0, inputs = UINT64_MAX;
    double seconds = 60;
    std::string reader;
    bool containers = false, allocations = false;
    std::wstring folder = L"fuzz";
};

Options Parse(int count, wchar_t** arguments) {
    Options options;
    for (int i = 1; i + 1 < count; i += 2) {
        const std::wstring name = arguments[i], value = arguments[i + 1];
        if (name == L"--seed") options.seed = std::stoull(value);
        if (name == L"--first") options.first = std::stoull(value);
        if (name == L"--inputs") options.inputs = std::stoull(value);
        if (name == L"--seconds") options.seconds = std::stod(value);
        if (name == L"--reader") options.reader.assign(value.begin(), value.end());
        if (name == L"--folder") options.folder = value;
        if (name == L"--containers") options.containers = value == L"1";
        if (name == L"--allocations") options.allocations = value == L"1";
    }
    return options;
}

// Which input is being fed, for the watchdog and the reports.
struct Current {
    std::atomic<std::int64_t> started{-1};
    std::atomic<std::uint64_t> number{0};
    const char* reader = "";
    std::atomic<bool> inPlatform{false};
    std::uint64_t seed = 0;
} current;

[[noreturn]] void Finding(const char* what, int status) {
    std::fprintf(stderr, "Finding: %s, in the %s reader, input %llu of seed %llu\n", what, current.reader,
                 static_cast<unsigned long long>(current.number.load()), static_cast<unsigned long long>(current.seed));
    std::fflush(stderr);
    ExitProcess(status);
}

// The return addresses from a thread's context, innermost first.
std::vector<DWORD64> StackFrom([[maybe_unused]] CONTEXT context) {
    std::vector<DWORD64> frames;
#ifdef _WIN64
    while (frames.size() < 24 && context.Rip) {
        frames.push_back(context.Rip);
        DWORD64 imageBase = 0;
        const auto function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (!function) break;
        void* handler = nullptr;
        DWORD64 frameBase = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handler, &frameBase, nullptr);
    }
#endif
    return frames;
}

// Of a thread that is held still.
std::vector<DWORD64> StackOf(HANDLE thread) {
    CONTEXT context{};
    context.ContextFlags = CONTEXT_FULL;
    return GetThreadContext(thread, &context) ? StackFrom(context) : std::vector<DWORD64>{};
}

bool IsOurs(DWORD64 address) {
    const auto base = reinterpret_cast<DWORD64>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return address >= base && address < base + nt->OptionalHeader.SizeOfImage;
}

// Our frames, as offsets into the program for addr2line; a frame of another module, as its address.
void PrintStack(const std::vector<DWORD64>& frames) {
    const auto base = reinterpret_cast<DWORD64>(GetModuleHandleW(nullptr));
    std::fprintf(stderr, "Stack:");
    for (const DWORD64 frame : frames) {
        std::fprintf(stderr, IsOurs(frame) ? " 0x%llx" : " [0x%llx]",
                     static_cast<unsigned long long>(IsOurs(frame) ? frame - base : frame));
    }
    std::fprintf(stderr, "\n");
}

// Whether a slow thread is stuck inside one call of the platform's: twice, half a second apart, it is outside this
// program, below the same call of ours. Either way its stack is printed, as offsets into the program for addr2line.
bool IsStuckInThePlatform(HANDLE thread) {
    const auto innermostOfOurs = [](const std::vector<DWORD64>& frames) {
        const auto found = std::ranges::find_if(frames, IsOurs);
        return std::pair(found == frames.begin(), found == frames.end() ? 0 : *found);
    };
    SuspendThread(thread);
    const auto first = StackOf(thread);
    ResumeThread(thread);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    SuspendThread(thread);
    const auto second = StackOf(thread);
    PrintStack(second);
    const auto [firstInOurs, firstCaller] = innermostOfOurs(first);
    const auto [secondInOurs, secondCaller] = innermostOfOurs(second);
    if (first.empty() || second.empty() || firstInOurs || secondInOurs) return false;
    if (firstCaller != 0 && secondCaller != 0) return firstCaller == secondCaller;
    // Where the platform's frames cannot be unwound, it is at least the same module of the platform's both times.
    HMODULE firstModule = nullptr, secondModule = nullptr;
    constexpr DWORD kByAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    GetModuleHandleExW(kByAddress, reinterpret_cast<LPCWSTR>(first.front()), &firstModule);
    GetModuleHandleExW(kByAddress, reinterpret_cast<LPCWSTR>(second.front()), &secondModule);
    return firstModule != nullptr && firstModule == secondModule;
}

HANDLE fedThread = nullptr;

}  // namespace

void StartCall() { current.started = Clock::now().time_since_epoch().count(); }

namespace {

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
    PrintStack(StackFrom(*exception->ContextRecord));
    char what[64];
    std::snprintf(what, sizeof what, "a crash, exception 0x%08lX",
                  static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode));
    Finding(what, 7);
}

void Watch() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::int64_t started = current.started.load();
        if (started >= 0 && Clock::now().time_since_epoch().count() - started >
                                std::chrono::duration_cast<Clock::duration>(kSlowInput).count()) {
            if (current.inPlatform || IsStuckInThePlatform(fedThread)) {
                Finding("a load of over 2 s inside one call of the platform's reader", 6);
            }
            Finding("a load of over 2 s", 3);
        }
    }
}

void OnExcess(std::size_t requested) {
    char what[96];
    std::snprintf(what, sizeof what, "an allocation of %zu bytes, out of proportion to the input", requested);
    Finding(what, 4);
}

void Keep(const std::wstring& file, const Input& input) {
    std::ofstream(std::filesystem::path(file), std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()), input.size());
}

void RegisterClasses() {
    for (const ClassEntry& entry : ObjectMap()) {
        DWORD cookie = 0;
        Check(CoRegisterClassObject(entry.ClassId(), &entry.classObject(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                    &cookie));
    }
}

int Run(const Options& options) {
    CreateDirectoryW(options.folder.c_str(), nullptr);
    RegisterClasses();
    if (options.allocations) {
        const int faults = SweepAllocations(options.folder);
        std::printf("%d faults\n", faults);
        return faults == 0 ? 0 : 1;
    }
    std::vector<Reader> readers = Readers(options.folder);
    std::erase_if(readers, [&](const Reader& reader) {
        return reader.name.find(options.reader) == std::string::npos ||
               (reader.damagesContainer && !options.containers);
    });
    if (readers.empty()) throw std::runtime_error("no reader has that name");
    for (std::size_t i = 0; i < readers.size(); ++i) {
        Keep(options.folder + L"\\seed" + std::to_wstring(i) + L".input", readers[i].seed);
    }
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &fedThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    std::thread(Watch).detach();
    SetUnhandledExceptionFilter(OnCrash);

    std::vector<std::uint64_t> fed(readers.size());
    const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
    std::uint64_t number = options.first;
    for (std::uint64_t done = 0; done < options.inputs && Clock::now() < end; ++done, ++number) {
        const Reader& reader = readers[number % readers.size()];
        Mutator mutator(options.seed * 0x9E3779B97F4A7C15ull + number);
        const Input input = reader.next ? reader.next(mutator, reader.seed) : mutator.Mutate(reader.seed);
        current.reader = reader.name.c_str();
        current.seed = options.seed;
        current.number = number;
        Keep(options.folder + L"\\current.input", input);
        const std::string numberText = std::to_string(number);
        Keep(options.folder + L"\\current.number", Input(numberText.begin(), numberText.end()));

        LimitHeldBytes(Allocations().held + kRoom + kBytesPerInputByte * input.size(), OnExcess);
        current.started = Clock::now().time_since_epoch().count();
        try {
            current.inPlatform = reader.damagesContainer;
            if (reader.damagesContainer) WalkCompoundFile(input);
            current.inPlatform = false;
            reader.feed(input);
        } catch (...) {
            Finding("an exception that escaped the library", 5);
        }
        current.started = -1;
        LimitHeldBytes(SIZE_MAX, nullptr);
        ++fed[number % readers.size()];
    }
    for (std::size_t i = 0; i < readers.size(); ++i) {
        std::printf("%-32s %8llu inputs\n", readers[i].name.c_str(), static_cast<unsigned long long>(fed[i]));
    }
    std::printf("No finding with seed %llu, inputs %llu to %llu\n", static_cast<unsigned long long>(options.seed),
                static_cast<unsigned long long>(options.first), static_cast<unsigned long long>(number));
    return 0;
}

}  // namespace
}  // namespace fixtara::fuzz

int wmain(int count, wchar_t** arguments) {
    if (FAILED(OleInitialize(nullptr))) return 1;
    int status = 1;
    const HRESULT result = fixtara::Guard([&] { status = fixtara::fuzz::Run(fixtara::fuzz::Parse(count, arguments)); });
    if (FAILED(result)) std::fprintf(stderr, "fuzz: failed with 0x%08lX\n", static_cast<unsigned long>(result));
    // The library's objects may still be held by the apartment; the process ends without tearing them down.
    std::fflush(stdout);
    ExitProcess(status);
}
