object Probe: TProbe
  Caption = 'プローブ'
  Color = clWhite
  OnCreate = FormCreate
  object Label1: TLabel
    Left = 10
    Top = 20
    Caption = 'one'#10'two'
    OnClick = LabelClick
  end
  object Timer1: TTimer
    Interval = 250
    Enabled = False
    OnTimer = TimerTick
  end
end
