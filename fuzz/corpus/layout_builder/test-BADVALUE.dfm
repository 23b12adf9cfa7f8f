object Probe: TProbe
  object Label1: TLabel
    Left = 'abc'
  end
end
