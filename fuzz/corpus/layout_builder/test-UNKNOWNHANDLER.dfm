object Probe: TProbe
  OnCreate = FormCreated
end
