// The tests without a QApplication: the C library takes the locale from the
// environment, as QApplication makes it do in the program, so the suite run
// under LANG=ja_JP.UTF-8 is run under it here too.
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
