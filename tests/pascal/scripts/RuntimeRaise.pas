// An uncaught script exception ends the run with its message.
procedure Check(N: Integer);
begin
  if N > 2 then RaiseException('too big: ' + IntToStr(N));
end;

begin
  Check(1);
  Check(3);
end.
// expect runtime error 4:17: too big: 3
