// try/except, try/finally, raise, RaiseException, GetExceptionMessage,
// re-raise, run-time errors caught by the script, exit and break through
// finally.
var
  Log: String;

procedure Fails(const Msg: String);
begin
  raise Exception.Create(Msg);
end;

function Guarded(N: Integer): Integer;
begin
  Result := 0;
  try
    Result := 100 div N;
  except
    Result := -1;
  end;
end;

function ExitThroughFinally: Integer;
begin
  Result := 1;
  try
    Exit(2);
  finally
    Log := Log + 'f';
  end;
  Result := 3;
end;

var
  I: Integer;
begin
  try
    Fails('first');
  except
    WriteLn('caught ' + GetExceptionMessage); // expect: caught first
  end;
  try
    RaiseException('second');
  except
    WriteLn(GetExceptionMessage);        // expect: second
  end;
  WriteLn(IntToStr(Guarded(5)) + ' ' + IntToStr(Guarded(0))); // expect: 20 -1
  try
    I := 0;
    I := 10 div I;
  except
    WriteLn(GetExceptionMessage);        // expect: Division by zero
  end;
  Log := '';
  try
    try
      Fails('inner');
    finally
      Log := Log + 'finally ';
    end;
  except
    Log := Log + 'outer ' + GetExceptionMessage;
  end;
  WriteLn(Log);                          // expect: finally outer inner
  try
    try
      Fails('again');
    except
      Log := 'handled ';
      raise;
    end;
  except
    WriteLn(Log + GetExceptionMessage);  // expect: handled again
  end;
  Log := '';
  WriteLn(IntToStr(ExitThroughFinally) + Log); // expect: 2f
  Log := '';
  for I := 1 to 3 do
    try
      if I = 2 then Break;
      Log := Log + IntToStr(I);
    finally
      Log := Log + '.';
    end;
  WriteLn(Log);                          // expect: 1..
  try
    try
      Fails('a');
    except
      try
        Fails('b');
      except
        Log := GetExceptionMessage;
      end;
      Log := Log + GetExceptionMessage;
    end;
  finally
    WriteLn(Log);                        // expect: ba
  end;
  WriteLn('[' + GetExceptionMessage + ']'); // expect: []
end.
