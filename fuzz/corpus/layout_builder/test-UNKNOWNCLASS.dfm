object Probe: TProbe
  object Label1: TLabel
  end
  object Button9: TBogus
  end
end
