var
  I, Total: Integer;
  S: String;

procedure Check(Value: Integer; var Count: Integer); forward;

procedure Check(Value: Integer; var Count: Integer);
begin
  if Value mod 3 = 0 then
    Count := Count + 1
  else if Value = 13 then
    RaiseException('unlucky ' + IntToStr(Value));
end;

function Safe(Value: Integer): Boolean;
begin
  Result := True;
  try
    Check(Value, Total);
  except
    Result := False;
    WriteLn(GetExceptionMessage);
  end;
end;

begin
  Total := 0;
  for I := 1 to 20 do
  begin
    if I = 17 then
      Break;
    if not Safe(I) then
      Continue;
  end;
  I := 10;
  while I > 0 do
    Dec(I, 3);
  repeat
    Inc(I);
  until I >= 5;
  S := 'abc';
  S[2] := 'X';
  try
    Delete(S, 1, 1);
    Insert('-', S, 1);
  finally
    WriteLn(S + ' ' + IntToStr(Total) + ' ' + UpperCase(Copy(S, 2, 5)));
  end;
  case S of
    '-Xc': Exit;
  end;
end.
