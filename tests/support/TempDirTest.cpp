/*
 * Checks that bytes survive a write and a read unchanged, and that the folder disappears with its
 * TempDir.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(TempDir, WritesReadsAndRemovesItsFiles)
{
    std::string path;
    {
        dvtest::TempDir dir;
        path = dir.Path();
        // The explicit length keeps the bytes after the embedded null.
        const std::string bytes("a\0b\nc", 5);
        const std::string file = dir.WriteFile("x.bin", bytes);
        EXPECT_EQ(dvtest::ReadFile(file), bytes);
        EXPECT_TRUE(std::filesystem::is_directory(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}
