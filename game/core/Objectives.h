// The assistant's objective texts: one array per episode, element 0 for level 1. The loading
// overlay of the menu, the gameplay scene's description panel and the assistant read them here.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct AssistantText {
    static const std::array<const char*, 25> InstructionEp1;
    static const std::array<const char*, 5> InstructionEp2;
    static const std::array<const char*, 5> InstructionEp3;

    // The objective of `level` (from 1) of `episode` (1 to 3); empty outside the tables.
    static std::string Objective(int episode, int level);
    // The table's objective where it has one, else `levelOwn` (the level's own line).
    static std::string Objective(int episode, int level, std::string_view levelOwn);
};
