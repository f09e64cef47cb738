<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The indexes page: the photos by the values of the chosen index columns. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:import href="Modern%20Multicolumn%20Header-Footer.xsl"/>
  <xsl:import href="PhotoInfoDetail.xsl"/>
  <xsl:import href="PhotoIndexDetail.xsl"/>
  <xsl:output method="html" encoding="ISO-8859-1"/>

  <xsl:template match="/">
    <xsl:call-template name="Doctype"/>
    <html>
      <xsl:call-template name="PageHead"><xsl:with-param name="title" select="'Indexes'"/></xsl:call-template>
      <body>
        <xsl:call-template name="PageTop"/>
        <div class="main">
          <div class="nav">
            <a href="{concat($prefix, 'index.html')}"><img src="index.gif" alt="Thumbnails" width="24" height="24"/></a>
          </div>
          <xsl:call-template name="IndexLists"/>
        </div>
        <xsl:call-template name="PageBottom"/>
      </body>
    </html>
  </xsl:template>

</xsl:stylesheet>
