// The part of Deno's runtime API the edge function uses, typed here so the function
// type-checks without Deno installed. Request and Response come from the DOM library.
declare namespace Deno {
  function serve(handler: (request: Request) => Response | Promise<Response>): unknown;
  namespace env {
    function get(key: string): string | undefined;
  }
}
