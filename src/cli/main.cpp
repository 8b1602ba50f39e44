#include "cli.h"

#include <iostream>

#ifdef _WIN32
#include <windows.h>

// Windows hands over the arguments in UTF-16; they reach the command line as UTF-8 so that
// names outside the ANSI code page survive.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), size, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    SetConsoleOutputCP(CP_UTF8);
    const bool interactive = GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR;
    return mc::runCli(args, {std::cin, std::cout, std::cerr, interactive});
}
#else
#include <unistd.h>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return mc::runCli(args, {std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) == 1});
}
#endif
