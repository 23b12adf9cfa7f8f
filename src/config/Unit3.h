// The program's about box: product name and version, the copyright notice,
// the credits and the saver run counter. It shows itself modally from its
// creation handler and is hidden, not destroyed, when closed.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TAboutBox : public TForm {
public:
    TPanel* Panel1 = nullptr;
    TImage* ProgramIcon = nullptr;
    TLabel* ProductName = nullptr;
    TLabel* Copyright = nullptr;
    TLabel* Comments = nullptr;
    TButton* OKButton = nullptr;
    TImage* Image1 = nullptr;

    explicit TAboutBox(TComponent* Owner);

    void FormCreate(TObject* Sender);

    static const platform::FormClass<TAboutBox> Class;
};

// The newest about box.
extern TAboutBox* AboutBox;

namespace Unit3 {

extern const char* const ProductText;
extern const char* const CopyrightText;
// The credits; the run counter follows its last line.
extern const char* const CommentsText;

}  // namespace Unit3
