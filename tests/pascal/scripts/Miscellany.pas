// Smaller things: exit from a procedure, set constructors with variables,
// Int64 loops, nested arrays, repeat with break, out parameters that start
// empty, case over an enumeration, shortstring types read as strings.
type
  TState = (Idle, Busy, Done);
  TRow = array of Integer;
  TGrid = array of TRow;
var
  G: TGrid;
  I, J, K: Integer;
  L: Int64;
  S: string[20];
  St: TState;

procedure Early(N: Integer);
begin
  if N > 0 then Exit;
  WriteLn('not early');
end;

procedure Fill(out Text: String);
begin
  Text := Text + 'filled';
end;

function Describe(X: TState): String;
begin
  case X of
    Idle: Result := 'idle';
    Busy, Done: Result := 'working';
  end;
end;

begin
  Early(1);
  Early(0);                              // expect: not early
  I := 3;
  J := 5;
  if (4 in [I, J]) or (5 in [I, J]) then WriteLn('member'); // expect: member
  if not (4 in [I..I]) then WriteLn('range'); // expect: range
  K := 0;
  for L := 5000000000 downto 4999999998 do K := K + 1;
  WriteLn(IntToStr(K) + ' ' + IntToStr(L)); // expect: 3 4999999998
  SetLength(G, 3);
  for I := 0 to 2 do
  begin
    SetLength(G[I], I + 1);
    for J := 0 to I do G[I][J] := I * 10 + J;
  end;
  WriteLn(IntToStr(G[2][1]) + ' ' + IntToStr(Length(G[1]))); // expect: 21 2
  I := 0;
  repeat
    I := I + 1;
    if I = 4 then Break;
  until False;
  WriteLn(IntToStr(I));                  // expect: 4
  S := 'short';
  Fill(S);
  WriteLn(S);                            // expect: shortfilled
  St := Done;
  WriteLn(Describe(Idle) + ' ' + Describe(St)); // expect: idle working
end.
