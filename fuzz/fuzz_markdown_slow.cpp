// SPDX-License-Identifier: MIT
// Markdown text → blocks → view data, timed: an input that takes more processor time per byte
// than the budget below is a finding, as a crash would be. The parse runs without its watchdog,
// so what is slow shows instead of turning into plain text. Seeded with the hostile shapes.
#include "block_model.h"
#include "gui_application.h"
#include "markdown_blocks.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// Sanitizers make everything several times slower than a release build, where the goal is a
// second per megabyte; this leaves room for that and for the machine's noise, and still catches
// work that grows with the square of the input well before libFuzzer's own time-out.
constexpr double baseMs = 60;
constexpr double msPerKb = 4;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

// What is done once per process (the extensions, the parse threads) is not the input's cost.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startGuiApplication(argc, argv);
    const markdown::Document document = markdown::parse(
        QByteArrayView("# a\n\n*b* [c](d) `e`\n\n| f |\n|---|\n| g |\n\n- [ ] h\n"));
    for (const markdown::Node &block : document.blocks)
        BlockModel::toVariant(block);
    return 0;
}

namespace {

double parseCpuMs(QByteArrayView utf8)
{
    const double start = processCpuMs();
    const markdown::Document document =
        markdown::parse(utf8, markdown::defaultPieceBytes, {}, markdown::ParseBudget::unlimited());
    for (const markdown::Node &block : document.blocks)
        BlockModel::toVariant(block);
    return processCpuMs() - start;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView utf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const double allowed = baseMs + msPerKb * double(size) / 1024;
    // A busy machine can push one run over; only an input that is slow every time is a finding.
    double spent = parseCpuMs(utf8);
    for (int retry = 0; retry < 2 && spent > allowed; ++retry)
        spent = std::min(spent, parseCpuMs(utf8));
    if (spent > allowed) {
        std::fprintf(stderr, "slow input: %zu bytes took %.0f ms of processor time (budget %.0f)\n",
                     size, spent, allowed);
        __builtin_trap();
    }
    return 0;
}
