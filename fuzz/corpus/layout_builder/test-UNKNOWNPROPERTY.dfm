object Probe: TProbe
  object Label1: TLabel
    Colour = clRed
  end
end
