object Form2: TForm2
  Left = 206
  Top = 114
  BorderStyle = bsDialog
  Caption = 'Form2'
  ClientHeight = 185
  ClientWidth = 311
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'ＭＳ Ｐゴシック'
  Font.Style = []
  Icon.Data = {
    0000010001002020100001000400E80200001600000028000000200000004000
    0000010004000000000080020000000000000000000000000000000000000000
    0000000080000080000000808000800000008000800080800000C0C0C0008080
    80000000FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF000000
    0000000000000000000000000000000000000000000000000000000000000077
    7777000000000000000077777700007070707070707070707070707077000070
    707070707070707070707070770000FFFFFFFFFFFFFFFFFFFFFFFFFFFF000000
    0000000000000000000000000000000000000000000000000000000000000000
    0000000000000000000000000000000000000077777777777700000000000000
    000000000888888000000000000000000000000000000000000000000000000F
    8888888888888888888888888000000F7777777777777777777777778000000F
    7888888888888888888888878000000F78FFFF4444444444444444878000000F
    78EACCFFFFFF4444444444878000000F784BDAACC444FFFFFF4444878000000F
    784EBD9AACCC444444FFFF878000000F784E4BD99A44CCC4444444878000000F
    784E4B4D49AA444CC44444878000000F7844E4B4D494AA444CCC44878000000F
    7844E4B44D4994A44444CC878000000F7844E44B44D4494AA44444878000000F
    7844E444B44D44944AA444878000000F78444E44B444D449944AA4878000000F
    78444E444B444D4449444A878000000F7888888888888888888888878000000F
    7777777777777777777777778000000FFFFFFFFFFFFFFFFFFFFFFFFFF0000000
    000000000000000000000000000000000000000000000000000000000000FFFF
    FFFF800000018000000180000001800000018000000180000001FFFFFFFFFF80
    01FFFF8001FFFFF00FFFC0000003C0000003C0000003C0000003C0000003C000
    0003C0000003C0000003C0000003C0000003C0000003C0000003C0000003C000
    0003C0000003C0000003C0000003C0000003C0000003C0000003FFFFFFFF}
  OldCreateOrder = False
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 12
  object GroupBox1: TGroupBox
    Left = 8
    Top = 0
    Width = 217
    Height = 57
    Caption = '文字設定'
    TabOrder = 0
    object Label1: TLabel
      Left = 16
      Top = 24
      Width = 96
      Height = 12
      Caption = 'フォントサイズ　：'
      Font.Charset = SHIFTJIS_CHARSET
      Font.Color = clWindowText
      Font.Height = -12
      Font.Name = 'ＭＳ Ｐゴシック'
      Font.Style = [fsBold]
      ParentFont = False
      OnMouseUp = Label1MouseUp
    end
    object Label2: TLabel
      Left = 128
      Top = 24
      Width = 6
      Height = 12
      Hint = 'フォントサイズ'
      Caption = '9'
      ShowHint = True
    end
    object Button1: TButton
      Left = 168
      Top = 16
      Width = 41
      Height = 33
      Hint = 'フォントサイズを変更します'
      Caption = '変更'
      TabOrder = 0
      OnClick = Button1Click
    end
  end
  object GroupBox2: TGroupBox
    Left = 8
    Top = 64
    Width = 297
    Height = 65
    Caption = '画面設定'
    TabOrder = 1
    object Label3: TLabel
      Left = 16
      Top = 20
      Width = 36
      Height = 12
      Caption = '文字色'
    end
    object Label4: TLabel
      Left = 16
      Top = 42
      Width = 64
      Height = 12
      Caption = 'スクリーン色'
    end
    object Shape1: TShape
      Left = 112
      Top = 16
      Width = 33
      Height = 17
      Hint = '文字色の設定をします'
      Pen.Color = clWhite
      Pen.Width = 10
      ShowHint = True
      OnMouseUp = Shape1MouseUp
    end
    object Shape2: TShape
      Left = 112
      Top = 40
      Width = 33
      Height = 17
      Hint = 'スクリーン色の設定をします'
      Pen.Width = 10
      ShowHint = True
      OnMouseUp = Shape2MouseUp
    end
    object Shape3: TShape
      Left = 192
      Top = 16
      Width = 97
      Height = 41
      Hint = '画面イメージ'
      Pen.Width = 50
    end
    object Label5: TLabel
      Left = 200
      Top = 32
      Width = 79
      Height = 12
      Caption = 'ひつじが  1匹'
      Font.Charset = SHIFTJIS_CHARSET
      Font.Color = clWhite
      Font.Height = -12
      Font.Name = 'ＭＳ Ｐゴシック'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
      OnMouseUp = Label5MouseUp
    end
  end
  object Button2: TButton
    Left = 328
    Top = 8
    Width = 49
    Height = 49
    Caption = '保存'
    TabOrder = 2
    OnClick = Button2Click
  end
  object GroupBox3: TGroupBox
    Left = 8
    Top = 136
    Width = 297
    Height = 41
    Caption = '効果'
    TabOrder = 3
    object CheckBox1: TCheckBox
      Left = 16
      Top = 16
      Width = 121
      Height = 17
      Hint = '効果音設定'
      Caption = 'サウンド'
      TabOrder = 0
      OnClick = CheckBox1Click
    end
    object RadioGroup1: TRadioGroup
      Left = 16
      Top = 48
      Width = 273
      Height = 57
      Caption = 'キャラクター'
      Color = clBtnFace
      Enabled = False
      ParentColor = False
      TabOrder = 1
      Visible = False
    end
    object RadioButton1: TRadioButton
      Left = 48
      Top = 56
      Width = 193
      Height = 17
      Caption = 'Black ＆ White'
      Checked = True
      TabOrder = 2
      TabStop = True
    end
    object RadioButton2: TRadioButton
      Left = 48
      Top = 72
      Width = 209
      Height = 17
      Caption = 'Colored'
      TabOrder = 3
    end
  end
  object Button3: TButton
    Left = 232
    Top = 8
    Width = 73
    Height = 49
    Caption = 'About'
    TabOrder = 4
    OnClick = Button3Click
  end
  object ColorDialog1: TColorDialog
  end
  object FontDialog1: TFontDialog
    Font.Charset = SHIFTJIS_CHARSET
    Font.Color = clWindowText
    Font.Height = -12
    Font.Name = 'ＭＳ Ｐゴシック'
    Font.Style = []
    MinFontSize = 0
    MaxFontSize = 0
  end
end
