// SPDX-License-Identifier: MIT
#pragma once

#include <mutex>
#include <optional>

namespace markdown {

// Held around cmark_parser_finish(), where cmark-gfm runs its inline pass.
//
// cmark-gfm marks the extensions' special characters in one process-wide table when a parser
// starts its inline pass and unmarks them when it ends, so a parser that finishes would unmark
// them under another one still at work (strikethrough and autolinks missed at random). Where the
// library reaches that step through the dynamic linker, our own definition takes its place and
// counts the passes: the first to start marks, the last to end unmarks, and passes run side by
// side. Where it does not (a static build of the library), passes take turns.
class InlinePassGuard {
public:
    InlinePassGuard();

    // Whether passes may run side by side: the marks are counted (known once a pass has run).
    static bool sideBySide();

private:
    std::optional<std::unique_lock<std::mutex>> m_turn;
};

} // namespace markdown
