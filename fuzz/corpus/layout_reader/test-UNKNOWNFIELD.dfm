object Probe: TProbe
  object Label7: TLabel
  end
end
