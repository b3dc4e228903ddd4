// Calls: the naive recursive Fibonacci number of 27 (317,811 calls).
function Fib(N: Integer): Integer;
begin
  if N < 2 then
    Result := N
  else
    Result := Fib(N - 1) + Fib(N - 2);
end;

begin
  WriteLn('fib(27) = ' + IntToStr(Fib(27)));
end.
