/*
 * Fills the about box with fixed texts and the run counter, then shows it modally, all within its
 * creation handler.
 */
#include "Unit3.h"

#include "Unit2.h"

TAboutBox* AboutBox = nullptr;

namespace Unit3 {

const char* const ProductText = "ミルカノン  Ver. 0.25";
const char* const CopyrightText =
    "Copyright (C) 2004 Kelvane 開発チーム\n"
    "無断での転載・再配布を禁じます";
const char* const CommentsText =
    "[Special Thanks]\n"
    "  Voice ＆ Sounds  : 眠野　ゆめ\n"
    "  Character Design : 綿貫　もこ\n"
    "\n"
    "Option Status : ";

}  // namespace Unit3

const platform::FormClass<TAboutBox> TAboutBox::Class =
    platform::FormClass<TAboutBox>("TABOUTBOX")
        .Field("Panel1", &TAboutBox::Panel1)
        .Field("ProgramIcon", &TAboutBox::ProgramIcon)
        .Field("ProductName", &TAboutBox::ProductName)
        .Field("Copyright", &TAboutBox::Copyright)
        .Field("Comments", &TAboutBox::Comments)
        .Field("OKButton", &TAboutBox::OKButton)
        .Field("Image1", &TAboutBox::Image1)
        .Handler("FormCreate", &TAboutBox::FormCreate);

TAboutBox::TAboutBox(TComponent* Owner) : TForm(Owner)
{
    ReadLayout(Class);
}

void TAboutBox::FormCreate(TObject*)
{
    ProductName->SetCaption(Unit3::ProductText);
    Copyright->SetCaption(Unit3::CopyrightText);
    // The counter comes from the settings dialog's record, which must be loaded first; a Times of
    // 12 ends the text with "Option Status : 12".
    Comments->SetCaption(String(Unit3::CommentsText) + IntToStr(Unit2::Settings.Times));
    // Blocks until the box is closed, so the captions have to be set before it.
    ShowModal();
}
