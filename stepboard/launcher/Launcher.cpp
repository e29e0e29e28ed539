// Starts a program that catches SIGINT and SIGTERM as a stop, so that no stop ends it while it starts.
//
// A program linked to shared libraries runs nothing of its own while the dynamic loader maps and relocates
// them, which takes milliseconds: a stop that came then would end the process by the signal. This launcher
// is linked statically and without the C library, so that the kernel starts it at its own first
// instruction, which blocks both signals. It then executes the program beside it, whose name is its own
// with a suffix, with its own arguments, environment and descriptors. The blocked signals and any that are
// pending stay so across the execution, and the program's earliest start-up code, once it has put its
// handler in place, unblocks them: a signal that came meanwhile arrives then, as a stop.
//
// Built with -nostdlib -static, so it uses the system calls alone.

#if !defined(STEPBOARD_PROGRAM_SUFFIX)
#error "STEPBOARD_PROGRAM_SUFFIX names the suffix of the program that the launcher starts"
#endif

namespace {

#if defined(__x86_64__)
constexpr long ReadLinkAt = 267;
constexpr long Execute = 59;
constexpr long Write = 1;
constexpr long ExitGroup = 231;

long SystemCall(long number, long first, long second, long third, long fourth)
{
    register long fifth asm("r10") = fourth;
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(first), "S"(second), "d"(third), "r"(fifth)
                 : "rcx", "r11", "memory");
    return result;
}
#elif defined(__aarch64__)
constexpr long ReadLinkAt = 78;
constexpr long Execute = 221;
constexpr long Write = 64;
constexpr long ExitGroup = 94;

long SystemCall(long number, long first, long second, long third, long fourth)
{
    register long call asm("x8") = number;
    register long x0 asm("x0") = first;
    register long x1 asm("x1") = second;
    register long x2 asm("x2") = third;
    register long x3 asm("x3") = fourth;
    asm volatile("svc #0" : "+r"(x0) : "r"(call), "r"(x1), "r"(x2), "r"(x3) : "memory");
    return x0;
}
#else
#error "the launcher knows the system calls of x86-64 and AArch64 alone"
#endif

constexpr long CurrentFolder = -100; ///< AT_FDCWD
constexpr long ExecutableName = 31;  ///< AT_EXECFN: the name that the program was executed by
constexpr long PathLimit = 4096;
constexpr char Suffix[] = STEPBOARD_PROGRAM_SUFFIX;

char g_program[PathLimit + sizeof Suffix];

// The loops below hold a barrier, so that no compiler makes them a call of the C library's strlen or
// memcpy, which this program does not have.
long Length(const char* text)
{
    long length = 0;
    for (; text[length] != '\0'; ++length)
        asm volatile("" ::: "memory");
    return length;
}

void Print(const char* text) { SystemCall(Write, 2, long(text), Length(text), 0); }

/// `name` with the suffix, in g_program; false where it does not fit.
bool ProgramBeside(const char* name, long length)
{
    if (length <= 0 || length >= PathLimit)
        return false;
    for (long at = 0; at < length; ++at) {
        g_program[at] = name[at];
        asm volatile("" ::: "memory");
    }
    for (long at = 0; at < long(sizeof Suffix); ++at) {
        g_program[length + at] = Suffix[at];
        asm volatile("" ::: "memory");
    }
    return true;
}

/// Runs the program beside the file that the kernel started, as the kernel names it, or, where /proc is
/// not there, beside the name that the launcher was executed by. Returns only where neither can run.
long ExecuteProgram(char** arguments, char** environment, const long* auxiliary)
{
    long failure = -2; // ENOENT
    const long read =
        SystemCall(ReadLinkAt, CurrentFolder, long("/proc/self/exe"), long(g_program), PathLimit - 1);
    if (ProgramBeside(g_program, read))
        failure = SystemCall(Execute, long(g_program), long(arguments), long(environment), 0);
    for (; auxiliary[0] != 0; auxiliary += 2)
        if (auxiliary[0] == ExecutableName) {
            const char* name = reinterpret_cast<const char*>(auxiliary[1]);
            if (ProgramBeside(name, Length(name)))
                failure = SystemCall(Execute, long(g_program), long(arguments), long(environment), 0);
        }
    return -failure;
}

void PrintNumber(long number)
{
    char digits[24];
    int at = sizeof digits - 1;
    digits[at] = '\0';
    do {
        digits[--at] = char('0' + number % 10);
        number /= 10;
    } while (number > 0 && at > 0);
    Print(digits + at);
}

} // namespace

/// From the entry, with the stack as the kernel laid it out: the count of arguments, the arguments, a
/// null, the environment, a null, the auxiliary vector.
extern "C" [[noreturn, gnu::used]] void StepboardLaunch(long* stack)
{
    const long count = stack[0];
    char** arguments = reinterpret_cast<char**>(stack + 1);
    char** environment = arguments + count + 1;
    char** end = environment;
    while (*end != nullptr)
        ++end;
    const long error = ExecuteProgram(arguments, environment, reinterpret_cast<const long*>(end + 1));
    Print(count > 0 ? arguments[0] : "launcher");
    Print(": cannot start ");
    Print(g_program[0] != '\0' ? g_program : "the program beside it");
    Print(" (system error ");
    PrintNumber(error);
    Print(")\n");
    for (;;)
        SystemCall(ExitGroup, 127, 0, 0, 0);
}

// The first instructions of the process block SIGINT and SIGTERM (bits 1 and 14 of the mask), before
// anything else can run; a signal that comes now waits for the program's handler.
#if defined(__x86_64__)
asm(R"(
    .section .text._start,"ax",@progbits
    .globl _start
    .type _start, @function
_start:
    mov $14, %eax
    xor %edi, %edi
    lea stepboard_stops(%rip), %rsi
    xor %edx, %edx
    mov $8, %r10d
    syscall
    mov %rsp, %rdi
    and $-16, %rsp
    call StepboardLaunch
    hlt
    .section .rodata.stepboard_stops,"a",@progbits
    .balign 8
stepboard_stops:
    .quad 0x4002
    .text
)");
#elif defined(__aarch64__)
asm(R"(
    .section .text._start,"ax",@progbits
    .globl _start
    .type _start, %function
_start:
    mov x0, #0
    adr x1, stepboard_stops
    mov x2, #0
    mov x3, #8
    mov x8, #135
    svc #0
    mov x0, sp
    bl StepboardLaunch
    brk #0
    .balign 8
stepboard_stops:
    .quad 0x4002
    .text
)");
#endif
