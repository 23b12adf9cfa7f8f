#include "Entry.h"
#include "Forms.h"

int main(int argc, char* argv[])
{
    const int exitCode = EntryRoutine(argc, argv);
    // The application destroys its forms as the program ends.
    Application->DestroyForms();
    return exitCode;
}
