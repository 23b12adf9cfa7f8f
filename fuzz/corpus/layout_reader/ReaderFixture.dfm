object Form1: TForm1
  Left = 394
  Top = 0
  BorderStyle = bsNone
  Caption = 'Form1'
  ClientHeight = 425
  ClientWidth = 386
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = #65325#65331' '#65328#12468#12471#12483#12463
  Font.Style = []
  Icon.Data = {
    0B30557A9FC4E90E33587DA2C7EC11365B80A5CAEF14395E83A8CDF2173C6186
    ABD0F51A3F6489AED3F81D42678CB1D6FB20456A8FB4D9FE23486D92B7DC0126}
  KeyPreview = True
  OldCreateOrder = False
  WindowState = wsMaximized
  OnClick = FormClick
  OnCreate = FormCreate
  OnKeyUp = FormKeyUp
  PixelsPerInch = 96
  TextHeight = 12
  object Label1: TLabel
    Left = 16
    Top = 8
    Width = 36
    Height = 12
    Caption = 'Label1'
  end
  object Timer1: TTimer
    Interval = 10000
    OnTimer = Timer1Timer
    Left = 8
    Top = 8
  end
  object Label2: TLabel
    Left = 16
    Top = 32
    Caption = 'Label2'
    Color = clBlack
    Font.Charset = SHIFTJIS_CHARSET
    Font.Color = clWhite
    Font.Height = -32
    Font.Name = 'ＭＳ 明朝'
    Font.Style = [fsBold]
    ParentColor = False
    ParentFont = False
    Transparent = True
    Visible = False
  end
  object Timer2: TTimer
    OnTimer = Timer2Timer
  end
  object Image1: TImage
    Left = 56
    Top = 80
    Width = 177
    Height = 145
    AutoSize = True
    Transparent = True
  end
  object Image2: TImage
    Visible = False
    Picture.Data = {
      0A544A504547496D61676546000000FFD8000A3B5B5D5C22277B7D3031323334
      35363738393A3B3C3D3E3F404142434445464748494A4B4C4D4E4F5051525354
      55565758595A5B5C5D5E5F60616263646566676869}
  end
  object Image3: TImage
    Visible = False
    Picture.Data = {
      07544269746D6170400000000B30557A9FC4E90E33587DA2C7EC11365B80A5CA
      EF14395E83A8CDF2173C6186ABD0F51A3F6489AED3F81D42678CB1D6FB20456A
      8FB4D9FE23486D92B7DC0126}
  end
  object Image4: TImage
    Visible = False
    Picture.Data = {
      }
  end
end
