object Probe: TProbe
  object Label1: TLabel
    OnClick = TimerTickWrong
  end
end
