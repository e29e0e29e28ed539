// help_pages WRITTEN DOCS
//
// Writes the help pages of every built-in step, and the hand-written pages of the folder WRITTEN, into
// the folder DOCS.
#include "helppages/HelpPages.h"
#include "steps/catalogue/Catalogue.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("Usage: help_pages WRITTEN DOCS\n", stderr);
        return EXIT_FAILURE;
    }
    const FileResult written =
        WriteHelpPages(BuiltInSteps(), QFile::decodeName(argv[1]), QFile::decodeName(argv[2]));
    if (!written) {
        std::fprintf(stderr, "help_pages: %s\n", written.Reason.toUtf8().constData());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
