object Probe: TProbe
  object Label1: TTimer
  end
end
